// Pigmora's preferences: defaults, handlers' ranges, every stream version
// branch, damaged streams and the saved-state tracking.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pigmora/app/PigmoraPrefs.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"

namespace {

// Takes a non-const reference because storing changes the object: it clears the unsaved state. The
// stream is closed before its bytes are fetched.
std::vector<std::uint8_t> write_prefs(PigmoraPrefs& prefs) {
    BinOStream os;
    os.insert_with_class_hdr(&prefs);
    os.close_stream();
    return os.inq_bytes();
}

// The caller owns the result, which may be null when the bytes are damaged.
std::unique_ptr<PigmoraPrefs> read_prefs(const std::vector<std::uint8_t>& bytes) {
    KRVIStream is(bytes);
    return std::unique_ptr<PigmoraPrefs>(PigmoraPrefs::read_from(is));
}

// An older layout, written by hand with the header claiming `version`.
struct OldStream {
    // Decides which branch the reader takes; the fields below must be laid out to suit it, as
    // nothing here checks that they do.
    int version;
    std::vector<int> ints;
    bool peg;
    bool colour;                 // written between the ints and the pegging display
    std::vector<int> tail = {};  // after the pegging display
};

// Poses as PigmoraPrefs by returning its class descriptor, so the header leads the reader to
// PigmoraPrefs while storer writes whatever layout the test describes.
class RawPrefs : public KRVPrefs {
  public:
    explicit RawPrefs(OldStream s) : m_s(std::move(s)) {}
    const ClassDescriptor* inq_class_descriptor() const override {
        return PigmoraPrefs::inq_class_descriptor_s();
    }
    void storer(KRVOStream& os) override {
        // The base part comes first, then ints, colour, pegging display and tail. The stream
        // carries no field names, so a different order would make the reader take one value for
        // another.
        KRVPrefs::storer(os);
        for (int v : m_s.ints) {
            os << v;
        }
        if (m_s.colour) {
            KRVColour c(0.25, 0.5, 0.75);
            os.insert_without_class_hdr(&c);
        }
        if (m_s.peg) {
            PegDisplayPrefs peg(false, krv_unit_centimeters);
            os.insert_without_class_hdr(&peg);
        }
        for (int v : m_s.tail) {
            os << v;
        }
    }

  private:
    OldStream m_s;
};

std::unique_ptr<PigmoraPrefs> read_old(const OldStream& s) {
    RawPrefs raw(s);
    BinOStream os;
    // Has to precede the insertion, because the header written there carries the claimed version.
    os.claim_sys_version_for_tests(s.version);
    os.insert_with_class_hdr(&raw);
    os.close_stream();
    return read_prefs(os.inq_bytes());
}

}  // namespace

TEST(PigmoraPrefs, DefaultsNeedNoSave) {
    PigmoraPrefs p;
    EXPECT_TRUE(p.inq_palette_names_on());
    EXPECT_FALSE(p.inq_palette_shortcuts_on());
    EXPECT_EQ(p.inq_default_rows_text(), 1);
    EXPECT_EQ(p.inq_num_columns(), 5);
    EXPECT_TRUE(p.inq_file_auto_save());
    EXPECT_TRUE(p.inq_peg_prefs()->inq_use_peg_letters());
    EXPECT_EQ(p.inq_drawing_window_background(), KRVColour(0.833));
    EXPECT_EQ(p.inq_current_display_option(), 1);
    EXPECT_FALSE(p.requires_save());
    p.palette_shortcuts_option_changed(true);
    // Names count 1 and shortcuts 2, so the default of 1 becomes 3.
    EXPECT_EQ(p.inq_current_display_option(), 3);
    EXPECT_TRUE(p.requires_save());
}

TEST(PigmoraPrefs, SettersIgnoreOutOfRange) {
    struct Case {
        int rows, columns;
        int want_rows, want_columns;
    };
    // Rows run from 1 to 9 and columns from 1 to 50. A value outside is dropped and the default of
    // 1 or 5 stays: 10 rows do not become 9. The third and fourth cases show that the limits
    // themselves are accepted.
    for (const Case& c : std::vector<Case>{
             {0, 0, 1, 5}, {10, 51, 1, 5}, {9, 50, 9, 50}, {1, 1, 1, 1}, {-3, -1, 1, 5}}) {
        PigmoraPrefs p;
        p.default_rows_text_changed(c.rows);
        p.num_columns_changed(c.columns);
        EXPECT_EQ(p.inq_default_rows_text(), c.want_rows) << c.rows;
        EXPECT_EQ(p.inq_num_columns(), c.want_columns) << c.columns;
    }
}

TEST(PigmoraPrefs, RoundTripClearsRequiresSave) {
    PigmoraPrefs p;
    p.palette_names_option_changed(false);
    p.default_rows_text_changed(4);
    p.num_columns_changed(12);
    p.file_auto_save_changed(false);
    p.use_peg_letters_changed(false);
    p.drawing_window_background_changed(KRVColour(0.1, 0.2, 0.3));
    p.set_trace_adds_region(true);
    ASSERT_TRUE(p.requires_save());
    const auto bytes = write_prefs(p);
    // Storing brings the saved state up to date, so the same object no longer asks for a save.
    EXPECT_FALSE(p.requires_save());
    auto back = read_prefs(bytes);
    ASSERT_NE(back, nullptr);
    // An object just read matches its stream and has nothing to save.
    EXPECT_FALSE(back->requires_save());
    EXPECT_FALSE(back->inq_palette_names_on());
    EXPECT_EQ(back->inq_default_rows_text(), 4);
    EXPECT_EQ(back->inq_num_columns(), 12);
    EXPECT_FALSE(back->inq_file_auto_save());
    EXPECT_FALSE(back->inq_peg_prefs()->inq_use_peg_letters());
    EXPECT_EQ(back->inq_drawing_window_background(), KRVColour(0.1, 0.2, 0.3));
    EXPECT_TRUE(back->inq_trace_adds_region());
}

TEST(PigmoraPrefs, WindowLayoutsKeepRequiringSaveUntilCleared) {
    PigmoraPrefs p;
    p.window_shotboxes_changed(true);
    EXPECT_TRUE(p.requires_save());
    // The window layouts have an unsaved mark of their own. Storing the preferences does not clear
    // it; only the call with false does.
    write_prefs(p);
    EXPECT_TRUE(p.requires_save());
    p.window_shotboxes_changed(false);
    EXPECT_FALSE(p.requires_save());
}

TEST(PigmoraPrefs, OlderVersionsReadTheirOwnLayout) {
    struct Case {
        OldStream stream;
        bool names, shortcuts;
        int rows, columns;
        bool auto_save, fixed, trace;
    };
    // Values missing from a layout come out as defaults. Version 100 starts with 0, 1, 3: names
    // off, shortcuts on, three rows, with columns left at 5. In the 131 case the fourth number is
    // the column count, 20. Version 134 adds the colour and ends with the fixed toolkit and
    // auto-save, here 1 and 0. Version 135 appends the trace setting after the pegging display.
    const std::vector<Case> cases = {
        {{60, {0, 7}, false, false}, true, false, 1, 5, false, false, false},
        {{85, {0, 7, 7}, false, false}, true, false, 1, 5, false, false, false},
        {{100, {0, 1, 3, 0, 7, 7}, false, false}, false, true, 3, 5, false, false, false},
        {{125, {1, 1, 2, 0, 7, 7}, true, false}, true, true, 2, 5, false, false, false},
        {{131, {1, 0, 2, 20, 0}, true, false}, true, false, 2, 20, false, false, false},
        {{134, {1, 0, 2, 20, 1, 0}, true, true}, true, false, 2, 20, false, true, false},
        {{135, {1, 0, 2, 20, 1, 1}, true, true, {1}}, true, false, 2, 20, true, true, true},
    };
    for (const Case& c : cases) {
        const OldStream& s = c.stream;
        auto p = read_old(s);
        ASSERT_NE(p, nullptr) << s.version;
        EXPECT_EQ(p->inq_palette_names_on(), c.names) << s.version;
        EXPECT_EQ(p->inq_palette_shortcuts_on(), c.shortcuts) << s.version;
        EXPECT_EQ(p->inq_default_rows_text(), c.rows) << s.version;
        EXPECT_EQ(p->inq_num_columns(), c.columns) << s.version;
        EXPECT_EQ(p->inq_file_auto_save(), c.auto_save) << s.version;
        EXPECT_EQ(p->inq_fix_toolkit(), c.fixed) << s.version;
        EXPECT_EQ(p->inq_trace_adds_region(), c.trace) << s.version;
        // Reading an older layout does not by itself count as a change to be saved.
        EXPECT_FALSE(p->requires_save()) << s.version;
        // Layouts without a pegging display have no stored unit to compare.
        if (s.peg) {
            EXPECT_EQ(p->inq_peg_prefs()->inq_unit(), krv_unit_centimeters) << s.version;
        }
        if (s.colour) {
            EXPECT_EQ(p->inq_drawing_window_background(), KRVColour(0.25, 0.5, 0.75));
        }
    }
}

TEST(PigmoraPrefs, StoredRowsAndColumnsAreBroughtIntoRange) {
    struct Case {
        int rows, columns, want_rows, want_columns;
    };
    // Unlike the setters, which ignore such values, reading moves them to the nearest limit: 42
    // rows become 9, 51 columns become 50, and -7 rows become 1.
    for (const Case& c : std::vector<Case>{{42, 51, 9, 50}, {0, 0, 1, 1}, {-7, 9999, 1, 50}}) {
        // Written through the raw layout because the setters would not let these numbers into a
        // PigmoraPrefs.
        auto p = read_old({134, {1, 0, c.rows, c.columns, 0, 1}, true, true});
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->inq_default_rows_text(), c.want_rows);
        EXPECT_EQ(p->inq_num_columns(), c.want_columns);
    }
}

TEST(PigmoraPrefs, DamagedStreamsGiveNullOrInRangeValues) {
    PigmoraPrefs p;
    p.default_rows_text_changed(7);
    const auto bytes = write_prefs(p);
    // Tries every proper prefix, from no bytes at all to one byte short. Null is an acceptable
    // answer, but an object that is returned must hold usable numbers.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        auto cut = std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + n);
        auto back = read_prefs(cut);
        if (back) {
            EXPECT_GE(back->inq_default_rows_text(), 1);
            EXPECT_LE(back->inq_default_rows_text(), 9);
            EXPECT_GE(back->inq_num_columns(), 1);
            EXPECT_LE(back->inq_num_columns(), 50);
        }
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto flipped = bytes;
        // Inverts all eight bits of one byte at a time, which reaches the header as well as the
        // stored values.
        flipped[i] ^= 0xff;
        auto back = read_prefs(flipped);
        if (back) {
            EXPECT_GE(back->inq_default_rows_text(), 1);
            EXPECT_LE(back->inq_num_columns(), 50);
        }
    }
}

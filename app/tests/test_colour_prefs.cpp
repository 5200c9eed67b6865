// The colour preferences: defaults, the file and its older layouts, saving,
// watchers and damaged files.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "OrvaneTestSupport.h"
#include "PrefsTestSupport.h"
#include "app/OrvaneColourPrefs.h"
#include "app/WindowFrames.h"
#include "app/WindowLayoutShotbox.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "xsheet/model/SubColumn.h"

using namespace orvanetest;
namespace fs = std::filesystem;

namespace {

// A colour that tells the colours of a file apart.
KRVColour marked(int i) {
    // Only red changes with the index, from 0.05 for colour 0 to 0.85 for colour 8, so a colour
    // read into the wrong slot shows up as a wrong red while each value stays between 0 and 1.
    return KRVColour(0.05 + 0.1 * i, 0.5, 0.25);
}

// Writes the preferences in the layout of system version v: the colours
// that version held, the two selected colours, the layout store (from 102,
// with a layout in slot 4) and the switches it had (auto column order off,
// the others on), then a stray int that no version's reader may take.
class OldPrefsWriter : public KRVObject {
  public:
    // The layout store is filled for every version, but storer() writes it only from 102 on. Slot
    // 4 gets one frame with easily told numbers, which the test of older files looks up again.
    explicit OldPrefsWriter(int version) : m_version(version) {
        auto* frames = new WindowFrames();
        frames->set_frame(WindowFrames::graph_window, KRVRectangle(Vector2(1, 2), 30, 40), true);
        m_shotbox.set_layout(4, frames);
    }
    const ClassDescriptor* inq_class_descriptor() const override {
        return OrvaneColourPrefs::inq_class_descriptor_s();
    }
    // Writes the fields in the order the reader takes them. There are no tags between them, so
    // moving one line or changing one version limit shifts everything read after it.
    void storer(KRVOStream& os) override {
        // The colour table grew twice: version 91 gives 5 colours, 101 and 113 give 8, and 142
        // gives 9.
        const int colours = m_version < 92 ? 5 : (m_version < 142 ? 8 : 9);
        for (int i = 0; i < colours; ++i) {
            KRVColour c = marked(i);
            os.insert_without_class_hdr(&c);
        }
        KRVColour column(0.1, 0.2, 0.3);
        KRVColour frame(0.4, 0.5, 0.6);
        os.insert_without_class_hdr(&column);
        os.insert_without_class_hdr(&frame);
        if (m_version >= 102) {
            os.insert_with_class_hdr(&m_shotbox);
        }
        // The switches follow in the order auto column order, reserved flag, insert mode. Version
        // 113 writes 0 and 1 here and stops, since insert mode comes only with 114.
        if (m_version >= 103) {
            os << 0;
        }
        if (m_version >= 112) {
            os << 1;
        }
        if (m_version >= 114) {
            os << 1;
        }
        // For version 113 this 1 stands just where insert mode would be, so a reader that took it
        // would report insert mode on and fail the table's expected false.
        os << 1;
    }

  private:
    int m_version;
    WindowLayoutShotbox m_shotbox;
};

// Builds an old file in memory and reads it through the real reader, without touching the disk.
// The caller owns the result, and a stream error is reported as a test failure even if an object
// comes back.
std::unique_ptr<OrvaneColourPrefs> read_old(int version) {
    OldPrefsWriter writer(version);
    BinOStream os;
    // The version has to be claimed before the object is inserted, so that the stream carries the
    // same version the writer chose its fields by.
    os.claim_sys_version_for_tests(version);
    os.insert_with_class_hdr(&writer);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<OrvaneColourPrefs> prefs(OrvaneColourPrefs::read_owned_from(is));
    EXPECT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    return prefs;
}

// Binary mode keeps the bytes exact for comparison. A file that can't be opened gives an empty
// string, not an error.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the missing parent folders and replaces what the file held. The stream is a temporary, so
// it is flushed and closed by the end of the statement and the file can be read straight after.
void write_bytes(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void expect_same_colour(const KRVColour& a, const KRVColour& b, const std::string& what) {
    EXPECT_EQ(a, b) << what << ": " << a.inq_red() << " " << a.inq_green() << " " << a.inq_blue()
                    << " / " << b.inq_red() << " " << b.inq_green() << " " << b.inq_blue();
}

}  // namespace

// The home folder is a fresh one, so no file is found and the reader returns null. The defaults
// come from constructing the object, not from the reader.
TEST(ColourPrefs, WithoutAFileTheDefaultsHold) {
    ScopedHome home("colour_prefs_defaults");
    EXPECT_EQ(OrvaneColourPrefs::read_prefs_file(), nullptr);
    OrvaneColourPrefs prefs;
    const struct {
        int index;
        double r, g, b;
    } table[] = {{0, 0.667, 0.71, 0.8},    {1, 0.73, 0.457, 0.484},  {2, 0, 0, 0},
                 {3, 0.527, 0.687, 0.558}, {4, 0.589, 0.551, 0.734}, {5, 0.668, 0.511, 0.7234},
                 {6, 0.789, 0.672, 0.551}, {7, 0.9, 0.9, 0.9},       {8, 0.953, 0.647, 0.929}};
    for (const auto& row : table) {
        expect_same_colour(prefs.inq_colour(row.index, false), KRVColour(row.r, row.g, row.b),
                           "colour " + std::to_string(row.index));
    }
    expect_same_colour(prefs.inq_selected_column_colour(), KRVColour(0.976471, 0.976471, 0.578125),
                       "selected columns");
    expect_same_colour(prefs.inq_selected_frame_colour(), KRVColour(0.580392, 1.0, 0.533333),
                       "selected frames");
    // The camera rectangle has no default of its own here: it shows colour 2, unfaded.
    expect_same_colour(prefs.inq_camera_rect_display_colour(), prefs.inq_colour(2, false),
                       "camera rectangle");
    EXPECT_TRUE(prefs.inq_auto_column_order());
    EXPECT_FALSE(prefs.inq_reserved_flag());
    EXPECT_FALSE(prefs.inq_insert_mode_editing());
    EXPECT_EQ(prefs.inq_window_layout_shotbox()->inq_layout_count(), 0);
}

TEST(ColourPrefs, FadedColoursMoveEightyPercentTowardWhite) {
    OrvaneColourPrefs prefs;
    prefs.set_colour(4, KRVColour(0.5, 0.25, 1.0));
    // Fading keeps 80 percent of each component and adds 0.2: red 0.5 becomes 0.4 + 0.2 = 0.6,
    // green 0.25 becomes 0.2 + 0.2 = 0.4, and a full 1.0 stays 1.0.
    const KRVColour faded = prefs.inq_colour(4, true);
    EXPECT_NEAR(faded.inq_red(), 0.6, 1e-12);
    EXPECT_NEAR(faded.inq_green(), 0.4, 1e-12);
    EXPECT_NEAR(faded.inq_blue(), 1.0, 1e-12);
    // The stored colour itself is not faded.
    expect_same_colour(prefs.inq_colour(4, false), KRVColour(0.5, 0.25, 1.0), "stored");
    // Indexes outside the table neither read nor write past it.
    prefs.set_colour(9, KRVColour(1, 1, 1));
    // Valid indexes run from 0 to 8, so 9 and -1 are the nearest ones outside. Setting them is
    // ignored, and reading them gives a default-made colour, whether or not fading is asked for.
    prefs.set_colour(-1, KRVColour(1, 1, 1));
    expect_same_colour(prefs.inq_colour(9, false), KRVColour(), "index 9");
    expect_same_colour(prefs.inq_colour(-1, true), KRVColour(), "index -1");
}

// Every setting gets a value other than its default before the save, so one that was not written
// or not read back can't pass by falling back to the default.
TEST(ColourPrefs, SaveThenAFreshReadGivesEverythingBack) {
    ScopedHome home("colour_prefs_round_trip");
    OrvaneColourPrefs prefs;
    for (int i = 0; i < OrvaneColourPrefs::colour_count; ++i) {
        prefs.set_colour(i, marked(i));
    }
    prefs.set_selected_column_colour(KRVColour(0.1, 0.2, 0.3, 0.5));
    prefs.set_selected_frame_colour(KRVColour(0.7, 0.8, 0.9));
    prefs.set_auto_column_order(false);
    prefs.set_insert_mode_editing(true);
    auto* frames = new WindowFrames();
    // One window's flag is on and the other's off, so the check after reading shows that flags are
    // kept per window and not set alike.
    frames->set_frame(WindowFrames::xsheet_window, KRVRectangle(Vector2(10, 20), 300, 400), true);
    frames->set_frame(WindowFrames::cover_sheet_window, KRVRectangle(Vector2(5, 6), 7, 8), false);
    frames->set_main_frame_rect(KRVRectangle(Vector2(40, 50), 800, 600));
    prefs.inq_window_layout_shotbox()->set_layout(3, frames);
    // The second layout is a copy of its own, so the two entries do not share one object. Both
    // count: the store read back must hold two layouts.
    prefs.inq_window_layout_shotbox()->set_layout(-1, new WindowFrames(*frames));

    ASSERT_TRUE(prefs.save());
    const std::string path = home.path() + "/Orvane/.ColorPrefs.nt";
    EXPECT_EQ(OrvaneColourPrefs::inq_prefs_path(), KRVString(path));
    EXPECT_TRUE(fs::is_regular_file(path));
    // Only the file itself is left in the folder (no temporary file).
    EXPECT_EQ(
        std::distance(fs::directory_iterator(home.path() + "/Orvane"), fs::directory_iterator()),
        1);

    // Setting insert mode above already turned this static switch on. It is cleared here so that
    // finding it on later proves that reading the file set it.
    SubColumn::shuffle_to_make_space_for_keys = false;
    std::unique_ptr<OrvaneColourPrefs> back(OrvaneColourPrefs::read_prefs_file());
    ASSERT_NE(back, nullptr);
    for (int i = 0; i < OrvaneColourPrefs::colour_count; ++i) {
        expect_same_colour(back->inq_colour(i, false), marked(i), "colour " + std::to_string(i));
    }
    expect_same_colour(back->inq_selected_column_colour(), KRVColour(0.1, 0.2, 0.3, 0.5),
                       "columns");
    expect_same_colour(back->inq_selected_frame_colour(), KRVColour(0.7, 0.8, 0.9), "frames");
    EXPECT_FALSE(back->inq_auto_column_order());
    EXPECT_TRUE(back->inq_insert_mode_editing());
    // Reading applies the insert mode to the exposure sheet's keys.
    EXPECT_TRUE(SubColumn::shuffle_to_make_space_for_keys);
    WindowLayoutShotbox* shotbox = back->inq_window_layout_shotbox();
    EXPECT_EQ(shotbox->inq_layout_count(), 2);
    const WindowFrames* slot3 = shotbox->inq_layout(3);
    ASSERT_NE(slot3, nullptr);
    EXPECT_EQ(slot3->inq_frame(WindowFrames::xsheet_window),
              KRVRectangle(Vector2(10, 20), 300, 400));
    EXPECT_TRUE(slot3->inq_flag(WindowFrames::xsheet_window));
    EXPECT_EQ(slot3->inq_frame(WindowFrames::cover_sheet_window),
              KRVRectangle(Vector2(5, 6), 7, 8));
    EXPECT_FALSE(slot3->inq_flag(WindowFrames::cover_sheet_window));
    // The main frame's rectangle was set on the layout's frames but is asked of the store as a
    // whole.
    EXPECT_EQ(shotbox->inq_main_frame_rect(), KRVRectangle(Vector2(40, 50), 800, 600));
    // The switch is static and outlives this object, so it is turned off again for the tests that
    // run after this one in the same process.
    back->set_insert_mode_editing(false);
}

TEST(ColourPrefs, TheOlderFileNameIsReadWhenTheNewOneIsMissing) {
    ScopedHome home("colour_prefs_older_name");
    OrvaneColourPrefs prefs;
    prefs.set_colour(6, KRVColour(0.25, 0.5, 0.75));
    ASSERT_TRUE(prefs.save());
    const std::string dir = home.path() + "/Orvane/";
    // The rename leaves a good file under the older name only, which is the one case where the
    // reader turns to that name.
    fs::rename(dir + ".ColorPrefs.nt", dir + ".ColorPrefs");
    std::unique_ptr<OrvaneColourPrefs> back(OrvaneColourPrefs::read_prefs_file());
    ASSERT_NE(back, nullptr);
    expect_same_colour(back->inq_colour(6, false), KRVColour(0.25, 0.5, 0.75), "colour 6");

    // The new name wins when both are there.
    prefs.set_colour(6, KRVColour(1, 0, 0));
    // This save makes the new file again while the older one still holds 0.25, 0.5, 0.75, so
    // reading red shows which of the two was used.
    ASSERT_TRUE(prefs.save());
    back.reset(OrvaneColourPrefs::read_prefs_file());
    ASSERT_NE(back, nullptr);
    expect_same_colour(back->inq_colour(6, false), KRVColour(1, 0, 0), "colour 6 of the new file");
}

TEST(ColourPrefs, OlderFilesReadTheirOwnLayout) {
    // The versions sit at the edges of the layout changes: 91 is the last with 5 colours, 101 the
    // last without layouts, 102 the first with them, and 113 the last without insert mode. A
    // switch the file lacks takes its default: auto order on, the other two off.
    const struct {
        int version;
        int colours_read;
        bool layouts;
        bool auto_order;
        bool reserved;
        bool insert;
    } table[] = {{91, 5, false, true, false, false},
                 {101, 8, false, true, false, false},
                 {102, 8, true, true, false, false},
                 {113, 8, true, false, true, false},
                 {142, 9, true, false, true, true}};
    for (const auto& row : table) {
        SCOPED_TRACE("version " + std::to_string(row.version));
        // Starts the static switch at the opposite of what is expected, so the check at the end of
        // the loop passes only if reading set it, also when the value is off.
        SubColumn::shuffle_to_make_space_for_keys = !row.insert;
        std::unique_ptr<OrvaneColourPrefs> prefs = read_old(row.version);
        ASSERT_NE(prefs, nullptr);
        for (int i = 0; i < OrvaneColourPrefs::colour_count; ++i) {
            // Colours the file lacks are plain colours, not the defaults.
            const KRVColour expected = i < row.colours_read ? marked(i) : KRVColour();
            expect_same_colour(prefs->inq_colour(i, false), expected,
                               "colour " + std::to_string(i));
        }
        expect_same_colour(prefs->inq_selected_column_colour(), KRVColour(0.1, 0.2, 0.3),
                           "columns");
        expect_same_colour(prefs->inq_selected_frame_colour(), KRVColour(0.4, 0.5, 0.6), "frames");
        WindowLayoutShotbox* shotbox = prefs->inq_window_layout_shotbox();
        ASSERT_NE(shotbox, nullptr);
        EXPECT_EQ(shotbox->inq_layout_count(), row.layouts ? 1 : 0);
        if (row.layouts) {
            ASSERT_NE(shotbox->inq_layout(4), nullptr);
            EXPECT_EQ(shotbox->inq_layout(4)->inq_frame(WindowFrames::graph_window),
                      KRVRectangle(Vector2(1, 2), 30, 40));
        }
        EXPECT_EQ(prefs->inq_auto_column_order(), row.auto_order);
        EXPECT_EQ(prefs->inq_reserved_flag(), row.reserved);
        EXPECT_EQ(prefs->inq_insert_mode_editing(), row.insert);
        EXPECT_EQ(SubColumn::shuffle_to_make_space_for_keys, row.insert);
    }
    SubColumn::shuffle_to_make_space_for_keys = false;
}

TEST(ColourPrefs, DamagedTruncatedOrNewerFilesGiveTheDefaultsSilently) {
    ScopedHome home("colour_prefs_damaged");
    OrvaneColourPrefs prefs;
    prefs.set_colour(0, KRVColour(1, 0, 0));
    prefs.inq_window_layout_shotbox()->set_layout(2, new WindowFrames());
    ASSERT_TRUE(prefs.save());
    const std::string path = home.path() + "/Orvane/.ColorPrefs.nt";
    const std::string good = read_bytes(path);
    // Makes sure a real file was saved; with an empty one the truncation loop below would add no
    // cases and the test would prove little.
    ASSERT_GT(good.size(), 20u);

    // A newer program's file that this one may not read.
    BinOStream newer;
    // The required version must be set before the object is inserted. The content itself is in
    // order, so the version alone is the reason to refuse it.
    newer.set_sys_vsn_required_for_restore(100000);
    newer.insert_with_class_hdr(&prefs);
    const std::vector<std::uint8_t> newer_bytes = newer.inq_bytes();

    std::vector<std::string> damaged = {std::string(), "not a preferences file",
                                        std::string(newer_bytes.begin(), newer_bytes.end())};
    // Every truncation of a good file.
    for (std::size_t n = 1; n < good.size(); ++n) {
        damaged.push_back(good.substr(0, n));
    }
    // A byte flipped in the class name.
    std::string renamed = good;
    // Turns the name into XrvaneColourPrefs. The length stays the same, so the bytes after it keep
    // their places and only the class is unknown.
    renamed[renamed.find("OrvaneColourPrefs")] = 'X';
    damaged.push_back(renamed);

    // Has to exist before the first read, so that a question put to the user during any of them is
    // recorded and found at the end.
    KRVScriptedUIServices ui;
    // A good older file beside a damaged new one is not used: only a
    // missing new file sends the reader to the older name.
    write_bytes(home.path() + "/Orvane/.ColorPrefs", good);
    for (const std::string& bytes : damaged) {
        write_bytes(path, bytes);
        std::unique_ptr<OrvaneColourPrefs> back(OrvaneColourPrefs::read_prefs_file());
        // The good older file beside it makes this check stricter: falling back to it would give
        // an object instead of null.
        EXPECT_EQ(back, nullptr) << bytes.size() << " bytes";
        // The file is left as it was.
        EXPECT_EQ(read_bytes(path), bytes);
    }
    EXPECT_TRUE(ui.inq_questions().empty());
}

TEST(ColourPrefs, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
    // Puts CELVAN_HOME back when the test ends.
    ScopedHome keep("colour_prefs_no_folder_keep");
    const std::string base = scratch_folder("colour_prefs_no_folder");
    // A file where the settings folder, or its Orvane folder, should be.
    write_bytes(base + "/blocked", "x");
    write_bytes(base + "/home/Orvane", "x");
    // In the first case the home folder can't be made, because its parent is a file. In the second
    // the home folder exists, but a file has taken the name of its Orvane folder.
    const struct { std::string home; } table[] = {{base + "/blocked/home"}, {base + "/home"}};
    for (const auto& row : table) {
        setenv("CELVAN_HOME", row.home.c_str(), 1);
        // Made anew for each row, so the count of exactly one question covers that row's save
        // alone.
        KRVScriptedUIServices ui;
        OrvaneColourPrefs prefs;
        EXPECT_FALSE(prefs.save());
        ASSERT_EQ(ui.inq_questions().size(), 1u);
        EXPECT_EQ(ui.inq_questions()[0].message,
                  KRVString("Can't make directory " + row.home + "/Orvane\nPreferences not saved"));
    }
    EXPECT_EQ(read_bytes(base + "/home/Orvane"), "x");
}

TEST(ColourPrefs, AFailedWriteIsReported) {
    ScopedHome home("colour_prefs_failed_write");
    // A folder where the file should be: the new file cannot take its name.
    fs::create_directories(home.path() + "/Orvane/.ColorPrefs.nt");
    KRVScriptedUIServices ui;
    OrvaneColourPrefs prefs;
    EXPECT_FALSE(prefs.save());
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    const std::string message = ui.inq_questions()[0].message.str();
    // Finding the text at position 0 means the message starts with it. What stands between this
    // line and the closing one is left open and only printed on failure.
    EXPECT_EQ(message.rfind("Can't write " + home.path() + "/Orvane/.ColorPrefs.nt\n", 0), 0u)
        << message;
    EXPECT_NE(message.find("\nPreferences not saved"), std::string::npos) << message;
    EXPECT_TRUE(fs::is_directory(home.path() + "/Orvane/.ColorPrefs.nt"));
}

TEST(ColourPrefs, WatchersHearEveryChangeAndLeaveWhenDeleted) {
    // These are the preferences shared by the whole program, so the three old colours are kept
    // first and put back at the end.
    OrvaneColourPrefs* prefs = OrvaneColourPrefs::inq_global_prefs();
    const KRVColour old3 = prefs->inq_colour(3, false);
    const KRVColour old_columns = prefs->inq_selected_column_colour();
    const KRVColour old_frames = prefs->inq_selected_frame_colour();
    std::vector<std::string> heard;
    {
        RecordingWatcher first;
        RecordingWatcher second;
        prefs->set_colour(3, KRVColour(0.3));
        prefs->set_selected_column_colour(KRVColour(0.4));
        prefs->set_selected_frame_colour(KRVColour(0.5));
        // One entry per setter, in the order of the calls, and each watcher must hear all three,
        // not just the first or the last one made.
        const std::vector<std::string> expected = {"colour 3", "columns", "frames"};
        EXPECT_EQ(first.heard, expected);
        EXPECT_EQ(second.heard, expected);
    }
    // Deleted watchers are no longer called.
    prefs->set_colour(3, old3);
    // By now both watchers are gone with their block, so these calls restore the colours and also
    // run the notification with neither of them left.
    prefs->set_selected_column_colour(old_columns);
    prefs->set_selected_frame_colour(old_frames);
}

// The setter changes the static switch at once, without a save or a read. The test ends with the
// mode off, which leaves the switch off for later tests.
TEST(ColourPrefs, InsertModeIsTheExposureSheetsKeySwitch) {
    OrvaneColourPrefs prefs;
    prefs.set_insert_mode_editing(true);
    EXPECT_TRUE(SubColumn::shuffle_to_make_space_for_keys);
    prefs.set_insert_mode_editing(false);
    EXPECT_FALSE(SubColumn::shuffle_to_make_space_for_keys);
}

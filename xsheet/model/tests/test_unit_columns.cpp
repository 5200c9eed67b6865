// Colour tracks and the unit kinds of numeric track (angle, scale, width, X,
// Y, T).

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVIStream.h"
#include "xsheet/model/AngleKeyCell.h"
#include "xsheet/model/AngleSubColumn.h"
#include "xsheet/model/ColourCellData.h"
#include "xsheet/model/ColourKeyCell.h"
#include "xsheet/model/ColourSubColPrefs.h"
#include "xsheet/model/ColourSubColumn.h"
#include "xsheet/model/NormalNumericColumnPolicy.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericTKeyCell.h"
#include "xsheet/model/NumericTSubColumn.h"
#include "xsheet/model/NumericXSubColumn.h"
#include "xsheet/model/NumericXYKeyCell.h"
#include "xsheet/model/NumericYSubColumn.h"
#include "xsheet/model/ScaleKeyCell.h"
#include "xsheet/model/ScaleSubColumn.h"
#include "xsheet/model/WidthKeyCell.h"
#include "xsheet/model/WidthSubColumn.h"
#include "xsheet/model/tests/LegacyWriter.h"
#include "xsheet/model/tests/SheetTestSupport.h"

namespace {

// Gives null if the cell's data is not numeric.
BaseNumericCellData* data_of(BaseCell* c) {
    return dynamic_cast<BaseNumericCellData*>(c->inq_data());
}

// Writes an object, reads it back and checks that the reader stopped exactly at the end of the
// record: the 12345 written behind it must come out next. Version 0 leaves the stream at its
// current version; another value is claimed before the first byte is written. The result may be
// null, so callers that use it should check.
template <typename T>
std::unique_ptr<T> round_trip(KRVObject* obj, int version = 0) {
    BinOStream os;
    if (version != 0) {
        os.claim_sys_version_for_tests(version);
    }
    os.insert_with_class_hdr(obj);
    os << 12345;
    EXPECT_TRUE(os.close_stream());
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<T> back(T::read_owned_from(is));
    int after = 0;
    is >> after;
    EXPECT_EQ(after, 12345);
    EXPECT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    return back;
}

// Sets "ColorInterpolationSpace" for one scope, or removes it.
struct SpaceSetting {
    // A null pointer means that the setting must be absent, which is a different case from being
    // present with the value 0.
    explicit SpaceSetting(const int* value) {
        if (value != nullptr) {
            KRVDefaults::set_default("ColorInterpolationSpace", *value);
        } else {
            KRVDefaults::remove_default("ColorInterpolationSpace");
        }
    }
    // Removes the setting and does not bring back an earlier value, so tests that follow start
    // without it.
    ~SpaceSetting() { KRVDefaults::remove_default("ColorInterpolationSpace"); }
    SpaceSetting(const SpaceSetting&) = delete;
    SpaceSetting& operator=(const SpaceSetting&) = delete;
};

TEST(ColourTracks, TheSettingChoosesTheInterpolationSpace) {
    struct Case {
        bool set;
        int value;
        int space;
    };
    // The values 1 and 3 are taken as they are. An absent setting, 0 and the unknown 7 all fall
    // back to 2, which is also the result for 2 itself.
    const Case cases[] = {{false, 0, 2}, {true, 0, 2}, {true, 2, 2},
                          {true, 7, 2},  {true, 1, 1}, {true, 3, 3}};
    for (const Case& c : cases) {
        // Must come before the track, which takes the setting when it is constructed. Both go at
        // the end of each round.
        SpaceSetting setting(c.set ? &c.value : nullptr);
        ColourSubColumn track;
        EXPECT_EQ(track.inq_colour_interp_mode(), c.space) << c.set << " " << c.value;
    }
    ColourSubColumn track;
    EXPECT_EQ(track.inq_type(), 8u);
    // The order is 1 although limits and defaults have three elements: a colour counts as one
    // value here.
    EXPECT_EQ(track.inq_order(), 1);
    EXPECT_EQ(track.inq_minimum_values(), (Vector{0.0, 0.0, 0.0}));
    EXPECT_EQ(track.inq_maximum_values(), (Vector{255.0, 255.0, 255.0}));
    EXPECT_EQ(track.inq_default_values(), (Vector{0.5, 0.5, 0.5}));
}

struct ColourSheet : SheetFixture {
    // The track has to exist before the base class is built, which is why make() is static and
    // can't use any member.
    explicit ColourSheet(int space) : SheetFixture(20, make(space)) {}
    static ColourSubColumn* make(int space) {
        auto* t = new ColourSubColumn();
        // Fixes the space by hand so that the user setting has no influence on these tests.
        t->set_colour_interp_mode(space);
        return t;
    }
    ColourSubColumn* track() const { return static_cast<ColourSubColumn*>(sub); }
    // Puts a key with this colour on the frame. The cast relies on the track creating colour data
    // for its keys.
    KeyCell* key(int frame, const KRVColour& c) {
        KeyCell* k = sub->make_key(frame);
        static_cast<ColourCellData*>(k->inq_data())->set_colour(c);
        return k;
    }
};

TEST(ColourTracks, InbetweensBlendInTheTracksSpace) {
    const KRVColour red(1, 0, 0);
    const KRVColour blue(0, 0, 1);
    {
        // Space 1 blends red, green and blue directly. Frame 8 is halfway between the keys, (8 -
        // 3) / (13 - 3) = 0.5, so red and blue meet at (0.5, 0, 0.5).
        ColourSheet s(1);
        EXPECT_EQ(s.track()->inq_colour(5), KRVColour(0.5));  // no keys: mid grey
        s.key(3, red);
        s.key(13, blue);
        EXPECT_EQ(s.track()->inq_colour(1), KRVColour(0.5));  // before the first key
        KRVColour mid = s.track()->inq_colour(8);
        EXPECT_NEAR(mid.inq_red(), 0.5, 1e-9);
        EXPECT_NEAR(mid.inq_green(), 0.0, 1e-9);
        EXPECT_NEAR(mid.inq_blue(), 0.5, 1e-9);
        EXPECT_NE(dynamic_cast<ColourCellData*>(s.sub->inq_cell(8)->inq_data()), nullptr);
    }
    {
        // Space 3 blends the four CMYK parts. The expected colour is the mean of each part at the
        // halfway frame, turned back into red, green and blue.
        ColourSheet s(3);
        s.key(3, red);
        s.key(13, blue);
        double c0, m0, y0, k0, c1, m1, y1, k1;
        red.inq_cmyk(c0, m0, y0, k0);
        blue.inq_cmyk(c1, m1, y1, k1);
        KRVColour expected;
        expected.set_cmyk((c0 + c1) / 2, (m0 + m1) / 2, (y0 + y1) / 2, (k0 + k1) / 2);
        KRVColour mid = s.track()->inq_colour(8);
        EXPECT_NEAR(mid.inq_red(), expected.inq_red(), 1e-6);
        EXPECT_NEAR(mid.inq_green(), expected.inq_green(), 1e-6);
        EXPECT_NEAR(mid.inq_blue(), expected.inq_blue(), 1e-6);
    }
    {
        // Space 2 blends hue, saturation and brightness. The expected colour comes from the colour
        // class's own blend at 0.5.
        ColourSheet s(2);
        s.key(3, red);
        s.key(13, blue);
        KRVColour expected = red;
        expected.interpolate_hsb_to(blue, 0.5f);
        KRVColour mid = s.track()->inq_colour(8);
        EXPECT_NEAR(mid.inq_red(), expected.inq_red(), 1e-6);
        EXPECT_NEAR(mid.inq_green(), expected.inq_green(), 1e-6);
        EXPECT_NEAR(mid.inq_blue(), expected.inq_blue(), 1e-6);

        // Keeping the space keeps the inbetweens; another space drops them.
        BaseCell* before = s.sub->inq_cell(8);
        s.track()->set_colour_interp_mode(2);
        // The same pointer shows that the inbetween was kept and not just rebuilt with an equal
        // colour.
        EXPECT_EQ(s.sub->inq_cell(8), before);
        s.track()->set_colour_interp_mode(1);
        // The middle is back at the plain blend of 0.5 and 0.5, so the inbetween was worked out
        // again for space 1.
        EXPECT_NEAR(s.track()->inq_colour(8).inq_red(), 0.5, 1e-9);
        EXPECT_NEAR(s.track()->inq_colour(8).inq_blue(), 0.5, 1e-9);
    }
}

TEST(ColourTracks, SummaryPreferencesAndStreams) {
    ColourSheet s(1);
    s.key(1, KRVColour(1, 0, 0));
    // The summary describes the first key in the current space. Pure red is 1, scaled by 255 here;
    // the next one has a hue of 0 with saturation and brightness as percentages; the CMYK form
    // shows three of the four parts.
    EXPECT_EQ(s.track()->inq_summary().str(), "R255/G0/B0");
    s.track()->set_colour_interp_mode(2);
    EXPECT_EQ(s.track()->inq_summary().str(), "H0/S100/V100");
    s.track()->set_colour_interp_mode(3);
    EXPECT_EQ(s.track()->inq_summary().str(), "C0/M255/Y255");
    // An unknown space is accepted by the setter and gives an empty summary.
    s.track()->set_colour_interp_mode(9);
    EXPECT_EQ(s.track()->inq_summary().str(), "");
    s.key(5, KRVColour(0, 1, 0));
    s.track()->set_colour_interp_mode(1);
    // The dots say that there are more keys than the one shown.
    EXPECT_EQ(s.track()->inq_summary().str(), "R255/G0/B0...");

    std::unique_ptr<SubColPrefs> prefs(s.track()->create_preferences_object());
    ASSERT_NE(dynamic_cast<ColourSubColPrefs*>(prefs.get()), nullptr);
    EXPECT_EQ(static_cast<ColourSubColPrefs*>(prefs.get())->inq_mode(), 1);
    std::unique_ptr<ColourSubColPrefs> prefs_back = round_trip<ColourSubColPrefs>(prefs.get());
    EXPECT_EQ(prefs_back->inq_mode(), 1);
    ColourSubColumn other;
    other.apply_preferences_object(prefs_back.get());
    EXPECT_EQ(other.inq_colour_interp_mode(), 1);

    std::unique_ptr<SubColumn> copy(s.sub->duplicate());
    std::unique_ptr<ColourSubColumn> back = round_trip<ColourSubColumn>(copy.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->inq_colour_interp_mode(), 1);
    EXPECT_EQ(back->inq_colour_profile().str(), s.track()->inq_colour_profile().str());
    EXPECT_EQ(back->inq_default_values(), (Vector{0.5, 0.5, 0.5}));
    EXPECT_EQ(back->inq_colour(1), KRVColour(1, 0, 0));
    // Frame 3 lies between the keys on frames 1 and 5, so this compares a blended colour and not a
    // stored one. It depends on both the keys and the space having come through.
    EXPECT_EQ(back->inq_colour(3), s.track()->inq_colour(3));
    ASSERT_NE(dynamic_cast<ColourKeyCell*>(back->inq_first_key()), nullptr);
    EXPECT_EQ(back->inq_first_key()->inq_type(), 8u);
}

TEST(ColourTracks, OlderStreamsAndUnusableProfiles) {
    // Versions 108 to 121 stored three elements and a profile; older ones
    // had no profile. A profile that gives no transform leaves the colours.
    struct Case {
        int version;
        int stored_order;
        const char* profile;
    };
    // The two versions lie on either side of the changes: 100 writes one as the order and has
    // neither defaults, policy nor profile, while 121 writes 3 and has all of them.
    const Case cases[] = {{100, 1, nullptr}, {121, 3, "/no/such/profile.icc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const int v = c.version;
        // Holds the policy writer outside the lambda that creates it, so it lives until the stream
        // has been closed.
        std::vector<std::unique_ptr<LegacyWriter>> alive;
        LegacyWriter track(
            ColourSubColumn::inq_class_descriptor_s(), [&](KRVOStream& o, LegacyWriter* self) {
                o << 0 << 0;
                o.insert_with_class_hdr(nullptr);
                o << 3L << 1L << 0;
                Vector min{0.0, 0.0, 0.0};
                Vector max{255.0, 255.0, 255.0};
                Vector def{0.25, 0.25, 0.25};
                o.insert_without_class_hdr(&min);
                o.insert_without_class_hdr(&max);
                o << c.stored_order << 2 << 1;
                o << 0;
                o.insert_with_class_hdr(nullptr);
                // The fields have to appear in exactly this order and under the same version
                // limits that the reader applies: defaults and profile from 108, the policy from
                // 110.
                if (v >= 108) {
                    o.insert_without_class_hdr(&def);
                }
                if (v >= 110) {
                    alive.push_back(std::make_unique<LegacyWriter>(
                        NormalNumericColumnPolicy::inq_class_descriptor_s(),
                        [self](KRVOStream& p, LegacyWriter*) { p.insert_with_class_hdr(self); }));
                    o.insert_with_class_hdr(alive.back().get());
                }
                // The colour space, checked below as 1.
                o << 1;
                if (v >= 108) {
                    // Built under the version test, so the null profile of the version 100 case is
                    // not passed to the string.
                    KRVString profile(c.profile);
                    o.insert_without_class_hdr(&profile);
                }
            });
        BinOStream os;
        os.claim_sys_version_for_tests(v);
        os.insert_with_class_hdr(&track);
        os << 12345;
        ASSERT_TRUE(os.close_stream());
        KRVIStream is(os.inq_bytes());
        std::unique_ptr<ColourSubColumn> back(ColourSubColumn::read_owned_from(is));
        int after = 0;
        is >> after;
        EXPECT_EQ(after, 12345);
        ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
        ASSERT_NE(back, nullptr);
        // Both cases end with order 1, including the one that stored 3.
        EXPECT_EQ(back->inq_order(), 1);
        EXPECT_EQ(back->inq_colour_interp_mode(), 1);
        // The path is kept as text although no profile can be loaded from it.
        EXPECT_EQ(back->inq_colour_profile().str(), c.profile != nullptr ? c.profile : "");
    }
}

// Checks the fixed traits of each unit track in one table: type, order, unit and blank value. X
// and Y share type 22 and are told apart by is_x_column and is_y_column.
TEST(UnitTracks, KindsTakeTheirTypesLimitsAndBlanks) {
    AngleSubColumn angle;
    ScaleSubColumn scale;
    WidthSubColumn width;
    NumericXSubColumn x;
    NumericYSubColumn y;
    NumericTSubColumn t;
    struct Case {
        NumericSubColumn* track;
        unsigned long type;
        int order;
        KRVUnitType unit;
        double blank;
    };
    const Case cases[] = {{&angle, 12, 1, 10, 0.0},  {&scale, 11, 1, 9, 1.0},
                          {&width, 13, 1, 2, 720.0}, {&x, 22, 1, 1, 0.0},
                          {&y, 22, 1, 1, 0.0},       {&t, 21, 2, 1, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.track->inq_type(), c.type);
        EXPECT_EQ(c.track->inq_order(), c.order);
        EXPECT_EQ(c.track->inq_unit_type(), c.unit);
        EXPECT_EQ(c.track->inq_precision(), 2);
        EXPECT_EQ(c.track->inq_blank_value(0), c.blank);
        EXPECT_EQ(c.track->inq_maximum_values().inq_element(0), 1e10);
        std::unique_ptr<KeyCell> key(c.track->create_new_key_with_label(5));
        EXPECT_EQ(key->inq_type(), c.type);
        // A key that has been created but not yet inserted has no frame, which shows as -1.
        EXPECT_EQ(key->inq_number(), -1);
        std::unique_ptr<SubColumn> copy(c.track->duplicate());
        // Comparing typeid demands the exact class, so a copy that came out as a plain numeric
        // track would fail.
        EXPECT_EQ(typeid(*copy), typeid(*c.track));
    }
    EXPECT_TRUE(angle.is_angle_column());
    EXPECT_TRUE(scale.is_percentage_column());
    EXPECT_TRUE(y.is_y_column(0));
    EXPECT_FALSE(x.is_y_column(0));
    EXPECT_TRUE(x.is_x_column());
    EXPECT_FALSE(y.is_x_column());
    // The T track has two elements. Its Y part is element 1, so the same question gets a different
    // answer for element 0.
    EXPECT_FALSE(t.is_y_column(0));
    EXPECT_TRUE(t.is_y_column(1));
    EXPECT_TRUE(t.is_t_column());
    // The lower limit lies just above zero, so sizes and scales can't reach zero or go negative.
    EXPECT_EQ(scale.inq_minimum_values(), (Vector{1e-9, 1e-9}));
    EXPECT_EQ(width.inq_minimum_values(), (Vector{1e-9, 1e-9}));
    EXPECT_EQ(width.inq_blank_value(1), 720.0);

    // Precision falls back to the numeric setting.
    KRVDefaults::set_default("NumericPrecision", 5);
    KRVDefaults::set_default("ScalePrecision", 3);
    // The settings are taken at construction, so they can be removed again before the checks, and
    // a failed check leaves nothing behind. The angle follows the numeric precision of 5, while
    // the scale uses its own setting of 3.
    AngleSubColumn angle5;
    ScaleSubColumn scale3;
    KRVDefaults::remove_default("NumericPrecision");
    KRVDefaults::remove_default("ScalePrecision");
    EXPECT_EQ(angle5.inq_precision(), 5);
    EXPECT_EQ(scale3.inq_precision(), 3);
}

TEST(UnitTracks, ScaleKeysStayPositiveAndWidthBlanksFollowTheSetting) {
    SheetFixture s(10, new ScaleSubColumn());
    // Without keys the track gives its blank, which is 1.0 for a scale.
    EXPECT_EQ(static_cast<NumericSubColumn*>(s.sub)->inq_element(0, 4), 1.0);
    KeyCell* k = s.sub->make_key(2);
    ASSERT_NE(dynamic_cast<ScaleKeyCell*>(k), nullptr);
    // Zero and negative values are raised to the lower limit of 1e-9 and not refused.
    data_of(k)->set_element(0, 0.0);
    EXPECT_EQ(data_of(k)->inq_element(0), 1e-9);
    data_of(k)->set_element(0, -4.0);
    EXPECT_EQ(data_of(k)->inq_element(0), 1e-9);

    SheetFixture w(10, new WidthSubColumn());
    auto* width = static_cast<WidthSubColumn*>(w.sub);
    EXPECT_EQ(width->inq_element(0, 7), 720.0);
    width->set_blank_value(500.0);
    EXPECT_EQ(width->inq_element(0, 7), 500.0);
    // One call sets the blank for all elements, so a higher index gives the same 500.
    EXPECT_EQ(width->inq_blank_value(3), 500.0);
    std::unique_ptr<SubColumn> copy(width->duplicate());
    std::unique_ptr<WidthSubColumn> back = round_trip<WidthSubColumn>(copy.get());
    // Checks that the changed blank was stored: a track that fell back to its default would give
    // 720.
    EXPECT_EQ(back->inq_element(0, 7), 500.0);
    EXPECT_EQ(back->inq_minimum_values(), (Vector{1e-9, 1e-9}));
}

TEST(UnitTracks, StreamsOfEachKindAndTheirOlderForms) {
    // Scale: a reader needs version 116; older streams get blank 1.0.
    ScaleSubColumn scale;
    // Differs from the usual 1.0, so the test can tell a stored blank from one that was filled in.
    scale.set_default_values(Vector{2.0});
    {
        BinOStream os;
        os.insert_with_class_hdr(&scale);
        EXPECT_GE(os.inq_sys_vsn_required_for_restore(), 116);
        ASSERT_TRUE(os.close_stream());
        KRVIStream is(os.inq_bytes());
        std::unique_ptr<ScaleSubColumn> back(ScaleSubColumn::read_owned_from(is));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->inq_default_values(), (Vector{2.0}));
        EXPECT_EQ(back->inq_minimum_values(), (Vector{1e-9, 1e-9}));
    }
    {
        // What version 115 wrote: the numeric layout of its day.
        BinOStream os;
        os.claim_sys_version_for_tests(115);
        LegacyWriter old(
            ScaleSubColumn::inq_class_descriptor_s(), [](KRVOStream& o, LegacyWriter* self) {
                o << 0 << 0;
                o.insert_with_class_hdr(nullptr);
                o << 3L << 1L << 0;
                Vector min{1e-9, 1e-9};
                Vector max{1e10};
                // The old stream does hold 2.0 here, yet the reader is expected to end up with
                // 1.0. A blank of 1.0 in the stream would not show whether the stored value had
                // been replaced.
                Vector def{2.0};
                o.insert_without_class_hdr(&min);
                o.insert_without_class_hdr(&max);
                // Order, precision and unit type, with the values that a scale track reports in
                // the table test above.
                o << 1 << 2 << 9;
                o << 0;
                o.insert_with_class_hdr(nullptr);
                o.insert_without_class_hdr(&def);
                LegacyWriter policy(
                    NormalNumericColumnPolicy::inq_class_descriptor_s(),
                    [self](KRVOStream& p, LegacyWriter*) { p.insert_with_class_hdr(self); });
                o.insert_with_class_hdr(&policy);
                o << 0;
                o.insert_with_class_hdr(nullptr);
            });
        os.insert_with_class_hdr(&old);
        os << 12345;
        ASSERT_TRUE(os.close_stream());
        KRVIStream is(os.inq_bytes());
        std::unique_ptr<ScaleSubColumn> back(ScaleSubColumn::read_owned_from(is));
        ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
        int after = 0;
        is >> after;
        EXPECT_EQ(after, 12345);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->inq_default_values(), (Vector{1.0}));
    }

    // Before version 113 X and Y wrote nothing of their own.
    for (int v : {112, 113}) {
        SCOPED_TRACE(v);
        std::vector<std::unique_ptr<LegacyWriter>> alive;
        LegacyWriter old(
            NumericYSubColumn::inq_class_descriptor_s(), [&](KRVOStream& o, LegacyWriter* self) {
                o << 0 << 0;
                o.insert_with_class_hdr(nullptr);
                o << 3L << 1L << 0;
                Vector min{-1e10};
                Vector max{1e10};
                Vector def{0.0};
                o.insert_without_class_hdr(&min);
                o.insert_without_class_hdr(&max);
                o << 1 << 2 << 1;
                o << 0;
                o.insert_with_class_hdr(nullptr);
                o.insert_without_class_hdr(&def);
                alive.push_back(std::make_unique<LegacyWriter>(
                    NormalNumericColumnPolicy::inq_class_descriptor_s(),
                    [self](KRVOStream& p, LegacyWriter*) { p.insert_with_class_hdr(self); }));
                o.insert_with_class_hdr(alive.back().get());
                o << 0;
                o.insert_with_class_hdr(nullptr);
                // The one difference between the two layouts.
                if (v > 112) {
                    o.insert_with_class_hdr(nullptr);
                }
            });
        BinOStream os;
        os.claim_sys_version_for_tests(v);
        os.insert_with_class_hdr(&old);
        os << 12345;
        ASSERT_TRUE(os.close_stream());
        KRVIStream is(os.inq_bytes());
        std::unique_ptr<NumericYSubColumn> back(NumericYSubColumn::read_owned_from(is));
        int after = 0;
        is >> after;
        EXPECT_EQ(after, 12345);
        ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
        EXPECT_NE(back, nullptr);
    }

    // X and Y write an empty reference that reading drops; nothing is left.
    NumericYSubColumn y;
    std::unique_ptr<NumericYSubColumn> yback = round_trip<NumericYSubColumn>(&y);
    ASSERT_NE(yback, nullptr);
    EXPECT_TRUE(yback->is_y_column(0));
    NumericXSubColumn x;
    EXPECT_NE(round_trip<NumericXSubColumn>(&x), nullptr);
    AngleSubColumn angle;
    EXPECT_NE(round_trip<AngleSubColumn>(&angle), nullptr);
    NumericTSubColumn t;
    std::unique_ptr<NumericTSubColumn> tback = round_trip<NumericTSubColumn>(&t);
    // The T track keeps its two elements through the stream.
    EXPECT_EQ(tback->inq_order(), 2);
}

}  // namespace

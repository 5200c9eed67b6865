/*
 * Exercises numeric tracks and their cell data: defaults, values by frame, limits, the data class
 * for each element count, change reports and copies. Most cases build a NumericSheet, make keys
 * through it and read back through the track, which blends or holds between keys and falls back to
 * its default values where no key applies. Limits and default values belong to the track, and the
 * key data consults them when a value is set or a key is made. Inbetween cells are derived from
 * the keys around them, so an edit to a key has to drop them before the next read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <typeinfo>

#include "coversheet/CoverSheet.h"
#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "platform/krvlib/KRVDefaults.h"
#include "scene/KRVScene.h"
#include "scene/SceneSheetServices.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/InbetweenCell.h"
#include "xsheet/model/NormalNumericColumnPolicy.h"
#include "xsheet/model/Numeric1CellData.h"
#include "xsheet/model/Numeric2CellData.h"
#include "xsheet/model/Numeric3CellData.h"
#include "xsheet/model/Numeric4CellData.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericNCellData.h"
#include "xsheet/model/NumericSubColPrefs.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/tests/SheetTestSupport.h"

namespace {

// A sheet whose track is numeric with n elements.
struct NumericSheet : SheetFixture {
    explicit NumericSheet(int length = 20, int n = 1)
        : SheetFixture(length, new NumericSubColumn(n)) {}
    NumericSubColumn* track() const { return static_cast<NumericSubColumn*>(sub); }
    // Makes the key first and then sets its value, so the value passes through the track's limits.
    // The frame must be one where make_key succeeds, as the result is used without a null check.
    NumericKeyCell* key(int frame, Vector value) {
        auto* k = static_cast<NumericKeyCell*>(sub->make_key(frame));
        data(k)->set_value(value);
        return k;
    }
    // Gives null when the cell's data is not numeric. Callers here use the result directly, so
    // they must pass cells of a numeric track.
    static BaseNumericCellData* data(BaseCell* c) {
        return dynamic_cast<BaseNumericCellData*>(c->inq_data());
    }
};

TEST(NumericTracks, ANewTrackTakesItsDefaults) {
    // The track stands alone, in no column or sheet, so what follows are the values its
    // constructor sets up.
    NumericSubColumn track(2);
    EXPECT_EQ(track.inq_type(), 3u);
    EXPECT_EQ(track.inq_order(), 2);
    EXPECT_EQ(track.inq_precision(), 2);
    EXPECT_EQ(track.inq_unit_type(), 1);
    EXPECT_EQ(track.inq_minimum_values(), (Vector{-1e10, -1e10}));
    EXPECT_EQ(track.inq_maximum_values(), (Vector{1e10, 1e10}));
    EXPECT_EQ(track.inq_default_values(), (Vector{0.0, 0.0}));
    // Without keys the default values answer for whatever frame is asked, including 500, as there
    // is no sheet length to check against.
    EXPECT_EQ(track.inq_value(1), (Vector{0.0, 0.0}));
    EXPECT_EQ(track.inq_value(500), (Vector{0.0, 0.0}));
    EXPECT_EQ(track.inq_last_min(), 0.0);
    // In a two-element track the element index decides the axis: 1 is y and 0 is not.
    EXPECT_FALSE(track.is_y_column(0));
    EXPECT_TRUE(track.is_y_column(1));
    EXPECT_FALSE(track.is_angle_column() || track.is_x_column() || track.is_t_column() ||
                 track.is_path_column() || track.is_percentage_column());
    ASSERT_NE(track.inq_unit_handler(), nullptr);
    EXPECT_EQ(track.inq_unit_handler()->inq_default_unit(), 1);
    EXPECT_DOUBLE_EQ(track.inq_unit_handler()->inq_unit_offset(), 5000.0);
    EXPECT_DOUBLE_EQ(track.inq_unit_handler()->inq_aspect_ratio(), 1.3714285714285714);
    EXPECT_DOUBLE_EQ(track.inq_a_peg_offset(), 5000.0);
    ASSERT_NE(dynamic_cast<NormalNumericColumnPolicy*>(track.inq_policy()), nullptr);
    EXPECT_EQ(track.inq_policy()->inq_sub_column(), &track);

    // The unit type is passed on to the handler that already exists, so the two stay in step.
    track.set_unit_type(9);
    EXPECT_EQ(track.inq_unit_handler()->inq_default_unit(), 9);
    // Raising the order does not resize the limit vectors. They keep two elements here, so code
    // that indexes them by order must check their length.
    track.set_order(3);
    EXPECT_EQ(track.inq_minimum_values().inq_n_elements(), 2);
}

TEST(NumericTracks, ThePegOffsetIsTheUnitOffsetOfTheScenesCoverSheet) {
    SceneSheetServices::install_s();
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    CoverSheet* cover = scene->inq_cover_sheet();
    cover->set_unit_offset(250.0);
    auto* column = new Column();
    column->init_after_construction();
    ASSERT_TRUE(scene->inq_xsheet()->add_column(column, nullptr));
    auto* track = new NumericSubColumn(2);
    track->init_after_construction();
    EXPECT_DOUBLE_EQ(track->inq_a_peg_offset(), 5000.0);  // in no sheet yet

    // From here the offset is found by way of the column, the sheet and its scene, so 250 replaces
    // the 5000 fallback without the track itself being changed.
    column->add_sub_column(track, nullptr);
    EXPECT_DOUBLE_EQ(track->inq_a_peg_offset(), 250.0);
    // Asked at every call, so a later edit of the cover sheet shows ...
    cover->set_unit_offset(-12.5);
    EXPECT_DOUBLE_EQ(track->inq_a_peg_offset(), -12.5);
    // ... while the unit handler keeps what the track was made with.
    EXPECT_DOUBLE_EQ(track->inq_unit_handler()->inq_unit_offset(), 5000.0);

    // A sheet in no scene, and a column taken out of the scene's sheet.
    NumericSheet outside;
    EXPECT_DOUBLE_EQ(outside.track()->inq_a_peg_offset(), 5000.0);
    // remove_column hands the column back to the caller. Holding it in taken keeps the track alive
    // for the last query, which falls back to 5000 again.
    std::unique_ptr<Column> taken(scene->inq_xsheet()->remove_column(column));
    ASSERT_EQ(taken.get(), column);
    EXPECT_DOUBLE_EQ(track->inq_a_peg_offset(), 5000.0);
}

TEST(NumericTracks, SettingsGiveTheUnitAndPrecision) {
    ASSERT_TRUE(KRVDefaults::set_default("NumericPrecision", 4));
    ASSERT_TRUE(KRVDefaults::set_default("NumericUnitType", 6));
    NumericSubColumn track(1);
    // The settings are read during construction. Removing them before the checks shows that the
    // track keeps its own copies, and stops them from reaching later tests.
    KRVDefaults::remove_default("NumericPrecision");
    KRVDefaults::remove_default("NumericUnitType");
    EXPECT_EQ(track.inq_precision(), 4);
    EXPECT_EQ(track.inq_unit_type(), 6);
    EXPECT_EQ(track.inq_unit_handler()->inq_default_unit(), 6);
}

TEST(NumericTracks, ValuesByFrameFollowHoldsBlendsAndBlanks) {
    {
        NumericSheet s(10);
        s.track()->set_default_values(Vector{-1.0});
        NumericKeyCell* k = s.key(5, Vector{3.0});
        k->set_mode(interp_hold);
        // Frames 1 to 4 lie before the first key and show the default of -1. From frame 5 on, the
        // held key gives 3 up to the end of the sheet.
        for (int f = 1; f <= 10; ++f) {
            EXPECT_EQ(s.track()->inq_element(0, f), f < 5 ? -1.0 : 3.0) << f;
        }
    }
    {
        NumericSheet s(20);
        NumericKeyCell* k = s.key(1, Vector{0.0});
        // Ten frames separate the keys and the value climbs by 10, so each frame adds 1: frame 2
        // gives 1 and frame 6 gives 5. Past the last key, frame 14 keeps 10.
        s.key(11, Vector{10.0});
        EXPECT_EQ(k->inq_mode(), interp_inbetween);
        EXPECT_DOUBLE_EQ(s.track()->inq_value(6).inq_element(0), 5.0);
        EXPECT_DOUBLE_EQ(s.track()->inq_element(0, 2), 1.0);
        EXPECT_DOUBLE_EQ(s.track()->inq_element(0, 14), 10.0);
    }
    {
        NumericSheet s(20);
        NumericKeyCell* k = s.key(3, Vector{7.0});
        s.key(9, Vector{1.0});
        // The mode is changed after the second key exists. Frame 4 then has no cell and shows the
        // default 0, not a blend of 7 and 1.
        k->set_mode(interp_single_frame);
        EXPECT_EQ(s.track()->inq_element(0, 3), 7.0);
        EXPECT_EQ(s.track()->inq_element(0, 4), 0.0);
    }
}

TEST(NumericTracks, AKeyMadeBetweenKeysHoldsTheInbetweenValue) {
    NumericSheet s(20, 2);
    s.key(1, Vector{0.0, 10.0});
    s.key(9, Vector{8.0, 2.0});
    // Frame 5 is halfway from 1 to 9, so 0 to 8 gives 4 and 10 to 2 gives 6. The new key takes
    // these values and the inbetween mode, splitting one span into two that follow the same line:
    // frame 3 is halfway from 0 to 4, frame 7 halfway from 4 to 8.
    Vector shown = s.track()->inq_value(5);
    EXPECT_DOUBLE_EQ(shown.inq_element(0), 4.0);
    EXPECT_DOUBLE_EQ(shown.inq_element(1), 6.0);
    KeyCell* made = s.sub->make_key(5);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(NumericSheet::data(made)->inq_value(), shown);
    EXPECT_EQ(made->inq_mode_actual(), interp_inbetween);
    // Every frame keeps the value it had.
    EXPECT_NEAR(s.track()->inq_element(0, 3), 2.0, 1e-9);
    EXPECT_NEAR(s.track()->inq_element(0, 7), 6.0, 1e-9);
}

TEST(NumericData, KeyValuesArePulledWithinTheLimits) {
    NumericSheet s(20);
    // A minimum just above zero makes 0.0 itself out of range, so the zero case below must be
    // raised to 1e-9.
    s.track()->set_minimum_values(Vector{1e-9});
    s.track()->set_maximum_values(Vector{100.0});
    NumericKeyCell* k = s.key(2, Vector{5.0});
    BaseNumericCellData* d = NumericSheet::data(k);
    struct Case {
        double given;
        double stored;
        bool within;
    };
    // NaN is stored as the minimum, although an ordinary comparison with it is false both ways. A
    // value equal to a limit counts as within it.
    const Case cases[] = {
        {0.0, 1e-9, false},  {std::numeric_limits<double>::quiet_NaN(), 1e-9, false},
        {-5.0, 1e-9, false}, {250.0, 100.0, false},
        {42.0, 42.0, true},  {1e-9, 1e-9, true},
    };
    for (const Case& c : cases) {
        // check_number_in_limits corrects the number in place and returns whether it was already
        // within. set_element applies the same correction without reporting it.
        double v = c.given;
        EXPECT_EQ(d->check_number_in_limits(&v, 0), c.within) << c.given;
        EXPECT_EQ(v, c.stored) << c.given;
        d->set_element(0, c.given);
        EXPECT_EQ(d->inq_element(0), c.stored) << c.given;
    }
    // An index outside the elements and data without a key are left alone.
    double v = -7.0;
    EXPECT_TRUE(d->check_number_in_limits(&v, 1));
    EXPECT_EQ(v, -7.0);
    // The typed null picks the constructor that takes a key. With no key there is no track to ask
    // for limits, so the number passes unchanged.
    Numeric1CellData loose(static_cast<NumericKeyCell*>(nullptr));
    EXPECT_TRUE(loose.check_number_in_limits(&v, 0));
}

TEST(NumericData, InbetweenValuesAreNotLimited) {
    NumericSheet s(20);
    s.track()->set_maximum_values(Vector{10.0});
    s.key(1, Vector{0.0});
    s.key(5, Vector{10.0});
    // Frame 3 lies between the keys at 1 and 5, so its cell is derived. Its data accepts 50
    // although the track's maximum is 10.
    BaseCell* b = s.sub->inq_cell(3);
    ASSERT_TRUE(b->is_an_inbetween());
    BaseNumericCellData* d = NumericSheet::data(b);
    double v = 50.0;
    EXPECT_TRUE(d->check_number_in_limits(&v, 0));
    EXPECT_EQ(v, 50.0);
}

TEST(NumericData, SetValueSetsOnlyTheElementsItHasAndTextStaysEmpty) {
    NumericSheet s(20, 3);
    NumericKeyCell* k = s.key(2, Vector{1.0, 2.0, 3.0});
    BaseNumericCellData* d = NumericSheet::data(k);
    // Surplus elements are dropped, and a shorter vector changes just the leading ones: after {9}
    // the 5 and 6 remain.
    d->set_value(Vector{4.0, 5.0, 6.0, 7.0});
    EXPECT_EQ(d->inq_value(), (Vector{4.0, 5.0, 6.0}));
    d->set_value(Vector{9.0});
    EXPECT_EQ(d->inq_value(), (Vector{9.0, 5.0, 6.0}));
    d->set_string("text");
    EXPECT_EQ(d->inq_string(), nullptr);
    EXPECT_EQ(k->inq_data()->inq_string(), nullptr);
}

TEST(NumericData, DataClassFollowsTheElementCount) {
    for (int n : {1, 2, 3, 4, 5}) {
        NumericSheet s(20, n);
        // The blanks differ by element (0.5, 1.5, 2.5 and so on), so elements stored in the wrong
        // place would show up in the comparison.
        Vector blanks(n);
        for (int i = 0; i < n; ++i) {
            blanks.set_element(i, 0.5 + i);
        }
        s.track()->set_default_values(blanks);
        KeyCell* k = s.sub->make_key(3);
        // The second key makes frame 5 an inbetween. Both keys hold the blanks, so the blend must
        // equal them too.
        s.sub->make_key(9);
        CellData* d = k->inq_data();
        switch (n) {
            case 1:
                EXPECT_NE(dynamic_cast<Numeric1CellData*>(d), nullptr);
                break;
            case 2:
                EXPECT_NE(dynamic_cast<Numeric2CellData*>(d), nullptr);
                break;
            case 3:
                EXPECT_NE(dynamic_cast<Numeric3CellData*>(d), nullptr);
                break;
            case 4:
                EXPECT_NE(dynamic_cast<Numeric4CellData*>(d), nullptr);
                break;
            // One to four elements have a class of their own, and five falls to the general one.
            default:
                EXPECT_NE(dynamic_cast<NumericNCellData*>(d), nullptr);
        }
        EXPECT_EQ(NumericSheet::data(k)->inq_order(), n);
        EXPECT_EQ(NumericSheet::data(k)->inq_value(), blanks) << n;
        BaseCell* b = s.sub->inq_cell(5);
        ASSERT_TRUE(b->is_an_inbetween());
        // typeid compares the exact class, so an inbetween must carry the same data class as its
        // key and not just a related one.
        EXPECT_EQ(typeid(*b->inq_data()), typeid(*d)) << n;
        EXPECT_EQ(NumericSheet::data(b)->inq_value(), blanks) << n;
    }
    // Three elements over a one-element track repeat its last blank value.
    NumericSheet s(20, 1);
    s.track()->set_default_values(Vector{2.5});
    auto* k = static_cast<NumericKeyCell*>(s.sub->make_key(4));
    // Built directly on a key whose track has one element. The missing blanks are filled from the
    // last one there is, so 2.5 appears three times.
    Numeric3CellData wide(k);
    EXPECT_EQ(wide.inq_value(), (Vector{2.5, 2.5, 2.5}));
}

TEST(NumericData, AnEditDropsTheInbetweensAroundTheKeyAndReportsItsFrame) {
    NumericSheet s(20);
    s.key(1, Vector{0.0});
    NumericKeyCell* middle = s.key(5, Vector{4.0});
    s.key(9, Vector{0.0});
    // Reading frames 3 and 7 first brings the inbetweens into being at 2, halfway between 0 and 4.
    // If the edit to 8 left them in place, the later reads would still give 2 and not 4.
    EXPECT_DOUBLE_EQ(s.track()->inq_element(0, 3), 2.0);
    EXPECT_DOUBLE_EQ(s.track()->inq_element(0, 7), 2.0);
    RecordingWatcher w(s.sub, allocate_unique_watcher_label(), nullptr);
    s.sub->add_watcher(&w);
    // Making the keys already changed the sheet, so the saved state is reset to let the flag below
    // speak for the edit alone.
    s.sheet->set_just_saved();
    NumericSheet::data(middle)->set_element(0, 8.0);
    EXPECT_TRUE(w.inq_frame_changed(5));
    EXPECT_TRUE(w.inq_frame_changed(3));
    EXPECT_TRUE(w.inq_frame_changed(7));
    EXPECT_TRUE(s.sheet->inq_needs_saving());
    EXPECT_DOUBLE_EQ(s.track()->inq_element(0, 3), 4.0);
    EXPECT_DOUBLE_EQ(s.track()->inq_element(0, 7), 4.0);
    // The watcher is a local that is destroyed before the fixture, so it must be taken off the
    // track first.
    s.sub->remove_watcher(&w);
}

TEST(NumericTracks, CopiesAndPreferences) {
    NumericSheet s(20, 2);
    s.track()->set_precision(3);
    s.track()->set_unit_type(2);
    s.track()->set_minimum_values(Vector{-1.0, -2.0});
    s.key(4, Vector{0.5, 0.25});
    std::unique_ptr<SubColumn> dup(s.sub->duplicate());
    auto* copy = dynamic_cast<NumericSubColumn*>(dup.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->inq_order(), 2);
    EXPECT_EQ(copy->inq_precision(), 3);
    EXPECT_EQ(copy->inq_minimum_values(), (Vector{-1.0, -2.0}));
    // The policy points back to its track, so a copy needs a policy of its own that names the
    // copy. The unit handler is separate as well, so changing units on one track leaves the other
    // alone.
    EXPECT_NE(copy->inq_policy(), s.track()->inq_policy());
    EXPECT_EQ(copy->inq_policy()->inq_sub_column(), copy);
    EXPECT_NE(copy->inq_unit_handler(), s.track()->inq_unit_handler());
    EXPECT_EQ(copy->inq_unit_handler()->inq_default_unit(), 2);
    // Frame 6 comes after the copied key at 4, so the copy shows that key's value without being in
    // a sheet.
    EXPECT_EQ(copy->inq_value(6), (Vector{0.5, 0.25}));

    std::unique_ptr<SubColPrefs> prefs(s.track()->create_preferences_object());
    auto* numeric = dynamic_cast<NumericSubColPrefs*>(prefs.get());
    ASSERT_NE(numeric, nullptr);
    EXPECT_EQ(numeric->inq_units(), 2);
    EXPECT_EQ(numeric->inq_precision(), 3);
    NumericSubColumn other(1);
    // Units and precision carry over even though this track has one element and the source has
    // two. A null object is ignored and leaves the settings as they were.
    other.apply_preferences_object(prefs.get());
    EXPECT_EQ(other.inq_unit_type(), 2);
    EXPECT_EQ(other.inq_precision(), 3);
    other.apply_preferences_object(nullptr);
    EXPECT_EQ(other.inq_precision(), 3);
}

}  // namespace

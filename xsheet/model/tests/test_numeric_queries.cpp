// The read-only questions asked of numeric tracks: summary, key range,
// column curve, search, direction and differences.

#include <gtest/gtest.h>

#include <memory>

#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "platform/krvlib/KRVString.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/FairingCP.h"
#include "xsheet/model/AngleSubColumn.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/WidthSubColumn.h"
#include "xsheet/model/tests/SheetTestSupport.h"

namespace {

// Bits for the flags argument of find, combined with |. Without kForwards the search runs
// backwards, and without kExact it is enough that the value is crossed between two frames.
constexpr int kForwards = 1;
constexpr int kExact = 4;

// A sheet over one numeric track, either the one passed in or a new one-element track. The unit
// type is set on both, so searched texts and key values use the same scale.
struct QuerySheet : SheetFixture {
    explicit QuerySheet(int length = 20, NumericSubColumn* t = nullptr)
        : SheetFixture(length, t != nullptr ? t : new NumericSubColumn(1)) {
        track()->set_unit_type(6);  // plain numbers: texts read as they are
    }
    NumericSubColumn* track() const { return static_cast<NumericSubColumn*>(sub); }
    // Sets element 0 through the data, then the mode. Keys are added in frame order below, and an
    // eased key gets its span once the next key is made.
    NumericKeyCell* key(int frame, double v, InterpMode mode = interp_inbetween) {
        auto* k = static_cast<NumericKeyCell*>(sub->make_key(frame));
        dynamic_cast<BaseNumericCellData*>(k->inq_data())->set_element(0, v);
        k->set_mode(mode);
        return k;
    }
};

TEST(NumericQueries, SummaryIsTheFirstFrameAndMarksMoreKeys) {
    QuerySheet s;
    // A track without keys summarises its default of 0. The second argument asks x_to_units to
    // count the position offset.
    KRVString blank = s.track()->inq_unit_handler()->x_to_units(0.0, true);
    EXPECT_EQ(s.track()->inq_summary().str(), blank.str());
    s.key(1, 2.5, interp_hold);
    EXPECT_EQ(s.track()->inq_summary().str(),
              s.track()->inq_unit_handler()->x_to_units(2.5, true).str());
    // A later key adds the dots but not its value: the text still shows the 2.5 of frame 1.
    s.key(6, 1.0);
    EXPECT_EQ(s.track()->inq_summary().str(),
              s.track()->inq_unit_handler()->x_to_units(2.5, true).str() + "...");
}

TEST(NumericQueries, KeyRangeAndColumnCurveRange) {
    struct Case {
        const char* what;
        std::vector<double> values;
        double min, max, last_min, last_max;
    };
    // The plain maximum starts from 0, so a lone key at -3 gives -3 to 0. The curve's range adds a
    // tenth of the span at both ends: 1 to 3 becomes 0.8 to 3.2. Equal values have no span, so 5
    // is first widened to 4 to 6 and then to 3.8 to 6.2.
    const Case cases[] = {
        {"all the same", {5.0, 5.0, 5.0}, 5.0, 5.0, 3.8, 6.2},
        {"one negative key", {-3.0}, -3.0, 0.0, -3.3, 0.3},
        {"rising", {1.0, 3.0}, 1.0, 3.0, 0.8, 3.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuerySheet s;
        int frame = 1;
        for (double v : c.values) {
            s.key(frame, v, interp_hold);
            frame += 5;
        }
        double lo = 0, hi = 0;
        s.track()->calc_min_and_max_values(&lo, &hi);
        EXPECT_EQ(lo, c.min);
        EXPECT_EQ(hi, c.max);
        std::unique_ptr<Fairing> curve(s.track()->extract_column_fairing());
        ASSERT_NE(curve, nullptr);
        EXPECT_NEAR(s.track()->inq_last_min(), c.last_min, 1e-12);
        EXPECT_NEAR(s.track()->inq_last_max(), c.last_max, 1e-12);
        // A held key before the last gives two points, its start and the end of its step, and the
        // last key gives one. Three keys make 5.
        EXPECT_EQ(curve->inq_number_of_cps(), 2 * static_cast<int>(c.values.size()) - 1);
    }
    QuerySheet empty;
    double lo = 0, hi = 0;
    // With no keys the starting values come back untouched, so the minimum is larger than the
    // maximum. Callers must not take this for a usable range.
    empty.track()->calc_min_and_max_values(&lo, &hi);
    EXPECT_EQ(lo, 1000000.0);
    EXPECT_EQ(hi, 0.0);
    EXPECT_EQ(std::unique_ptr<Fairing>(empty.track()->extract_column_fairing()), nullptr);
}

TEST(NumericQueries, ColumnCurveOfHeldAndEasedKeys) {
    {
        // A single held key: a flat line from its frame to the end.
        QuerySheet s(11);
        NumericKeyCell* k = s.key(3, 2.0, interp_hold);
        std::unique_ptr<Fairing> curve(s.track()->extract_column_fairing());
        ASSERT_NE(curve, nullptr);
        ASSERT_EQ(curve->inq_number_of_cps(), 1);
        const FairingCP* p = curve->inq_control_point(0);
        EXPECT_EQ(p->inq_key_cell(), k);
        // Frame 3 of 11 lies at (3 - 1) / (11 - 1) = 0.2. The lone value 2 has the range 0.8 to
        // 3.2, which puts it at 1.2 / 2.4 = 0.5.
        EXPECT_NEAR(p->inq_position().x, 0.2, 1e-12);
        EXPECT_NEAR(p->inq_position().y, 0.5, 1e-12);
        EXPECT_EQ(p->inq_first_handle(), p->inq_position());
    }
    {
        // A linear key to a held one: the eased key's points, scaled into its
        // span, then the last key's flat stretch.
        QuerySheet s(11);
        NumericKeyCell* a = s.key(1, 0.0);
        NumericKeyCell* b = s.key(11, 10.0, interp_hold);
        std::unique_ptr<Fairing> curve(s.track()->extract_column_fairing());
        ASSERT_NE(curve, nullptr);
        int n = a->inq_fairing()->inq_number_of_cps();
        // The eased key gives its n points without the last, whose place is taken by the start of
        // the next key's stretch. That is why index n - 1 belongs to b.
        ASSERT_EQ(curve->inq_number_of_cps(), n - 1 + 2 - 1);
        EXPECT_EQ(curve->inq_control_point(0)->inq_key_cell(), a);
        EXPECT_NEAR(curve->inq_control_point(0)->inq_position().x, 0.0, 1e-12);
        // The range 0 to 10 grows to -1 to 11, a span of 12, so 0 sits at 1/12 and 10 at 11/12.
        EXPECT_NEAR(curve->inq_control_point(0)->inq_position().y, 1.0 / 12.0, 1e-12);
        const FairingCP* last = curve->inq_control_point(n - 1);
        EXPECT_EQ(last->inq_key_cell(), b);
        EXPECT_NEAR(last->inq_position().x, 1.0, 1e-12);
        EXPECT_NEAR(last->inq_position().y, 11.0 / 12.0, 1e-12);
    }
    // A sheet of one frame has no width to scale frames over, so there is no curve. A two-element
    // track has none either.
    QuerySheet one_frame(1);
    one_frame.key(1, 4.0);
    EXPECT_EQ(std::unique_ptr<Fairing>(one_frame.track()->extract_column_fairing()), nullptr);
    NumericSubColumn two(2);
    EXPECT_EQ(std::unique_ptr<Fairing>(two.extract_column_fairing()), nullptr);
}

TEST(NumericQueries, SearchFindsWhereTheValueIsCrossed) {
    QuerySheet s;
    NumericKeyCell* a = s.key(1, 0.0);
    NumericKeyCell* b = s.key(11, 10.0, interp_hold);
    // The searches below rest on these two values: 4.5 lies between frame 5 and frame 6.
    ASSERT_DOUBLE_EQ(s.track()->inq_element(0, 5), 4.0);
    ASSERT_DOUBLE_EQ(s.track()->inq_element(0, 6), 5.0);
    // A crossing is reported at the frame on the near side of it as the search runs: 5 going
    // forwards, 6 coming back from 11. A result of 0 means not found, as frames start at 1.
    EXPECT_EQ(a->find(KRVString("4.5"), 1, kForwards), 5);
    EXPECT_EQ(a->find(KRVString("4.5"), 11, 0), 6);
    EXPECT_EQ(a->find(KRVString("4.5"), 7, kForwards), 0);  // already past it
    // The next key's value is not this key's to find; the next key finds it.
    EXPECT_EQ(a->find(KRVString("10"), 1, kForwards), 0);
    EXPECT_EQ(b->find(KRVString("10"), 1, kForwards), 11);
    EXPECT_EQ(a->find(KRVString("0"), 1, kForwards | kExact), 1);
    // Frame 5 shows 4, yet the exact search does not report it. Exact matching finds the key's own
    // value, as with 0 just above.
    EXPECT_EQ(a->find(KRVString("4"), 1, kForwards | kExact), 0);
    // A text that cannot be read as a number finds nothing.
    EXPECT_EQ(a->find(KRVString("abc"), 1, kForwards), 0);
    EXPECT_EQ(a->find(KRVString("0"), 5, 0), 1);  // backwards, ends on the key
    // The track's own search goes key by key.
    EXPECT_EQ(s.sub->find(KRVString("4.5"), 1, kForwards), 5);
}

TEST(NumericQueries, DirectionAndDifferences) {
    QuerySheet s;
    NumericKeyCell* a = s.key(1, 2.0);
    NumericKeyCell* b = s.key(11, 12.0, interp_hold);
    NumericKeyCell* c = s.key(15, 4.0, interp_hold);
    // The direction compares a key with the one after it: 2 to 12 rises and 12 to 4 falls. The
    // last key has no successor and reports true.
    EXPECT_TRUE(a->is_increasing());
    EXPECT_FALSE(b->is_increasing());
    EXPECT_TRUE(c->is_increasing());
    EXPECT_EQ(a->inq_difference_from_previous_key(0), 0.0);
    EXPECT_EQ(b->inq_difference_from_previous_key(0), 10.0);
    EXPECT_EQ(c->inq_difference_from_previous_key(0), -8.0);
    // The key at 11 is held, so frame 14 still shows 12 and the step to 4 is -8, the same as from
    // key to key.
    EXPECT_EQ(c->inq_difference_from_previous_frame(0), -8.0);
    // Frame 6 is halfway from 2 to 12 and shows 7, which is 5 above the key. One frame adds 10 /
    // 10 = 1. Frame 0 does not exist and gives 0.
    EXPECT_DOUBLE_EQ(a->inq_difference_from_this_key(0, 6), 5.0);
    EXPECT_DOUBLE_EQ(a->inq_difference_from_previous_frame(0, 6), 1.0);
    EXPECT_EQ(a->inq_difference_from_previous_frame(0, 0), 0.0);

    QuerySheet angle(20, new AngleSubColumn());
    NumericKeyCell* up = angle.key(1, 0.0);
    angle.key(5, 90.0);
    // The same kind of rise that gives true on a plain numeric track gives false here, so callers
    // must not read the sign of an angle change from it.
    EXPECT_FALSE(up->is_increasing());

    // A width key first: its summary has no position offset.
    QuerySheet width(20, new WidthSubColumn());
    width.key(1, 300.0, interp_hold);
    EXPECT_EQ(width.track()->inq_summary().str(),
              width.track()->inq_unit_handler()->x_to_units(300.0, false).str());
}

}  // namespace

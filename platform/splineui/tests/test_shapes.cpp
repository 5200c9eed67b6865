// The ready-made ease-curve shapes, the panels' shapes and the flip.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/splinelib/Fairing.h"
#include "platform/splineui/FairingShapes.h"
#include "platform/splineui/tests/FairingTestSupport.h"

using splineui_test::largest_drop;
using splineui_test::preset;

namespace {

// Checks what each rising curve here must keep: exact end points, matching heights there, and no
// drop larger than rounding. The ASSERT protects the point lookups, but it leaves only this
// helper; the calling test goes on.
void expect_runs_from_origin_to_one(const Fairing& f, const char* name) {
    ASSERT_GE(f.inq_number_of_cps(), 2) << name;
    const FairingCP* first = f.inq_control_point(0);
    const FairingCP* last = f.inq_control_point(f.inq_number_of_cps() - 1);
    EXPECT_EQ(first->inq_position(), Vector2(0, 0)) << name;
    EXPECT_EQ(last->inq_position(), Vector2(1, 1)) << name;
    EXPECT_DOUBLE_EQ(f.get_height_double(0), 0) << name;
    EXPECT_DOUBLE_EQ(f.get_height_double(1), 1) << name;
    EXPECT_LE(largest_drop(f), 1e-12) << name << " goes back";
}

}  // namespace

TEST(FairingShapes, EveryPresetRunsFromZeroToOneWithoutGoingBackAndHasItsShape) {
    struct Case {
        int code;
        const char* name;
        double at;
        // The height at `at` lies strictly between low and high.
        double low;
        double high;
    };
    // The bounds are strict, so each row says on which side of the diagonal the curve lies: a slow
    // start is under 0.25 at 0.25, a slow arrival is over 0.75 at 0.75. For the two shapes that
    // pass through the middle, a window of 1e-9 around 0.5 amounts to equality.
    const Case cases[] = {
        {1, "Linear", 0.5, 0.5 - 1e-9, 0.5 + 1e-9},
        {2, "Slowin", 0.75, 0.75, 1.0},
        {3, "Slowout", 0.25, 0.0, 0.25},
        {4, "Slowout  Slowin", 0.25, 0.0, 0.25},
        {5, "Slowout to Linear", 0.25, 0.0, 0.25},
        {6, "Linear to Slowin", 0.75, 0.75, 1.0},
        {7, "Slowout flat Slowin", 0.5, 0.5 - 1e-9, 0.5 + 1e-9},
    };
    for (const Case& c : cases) {
        Fairing f = preset(c.code);
        EXPECT_EQ(FairingShapes::preset_name(c.code), KRVString(c.name));
        expect_runs_from_origin_to_one(f, c.name);
        const double h = f.get_height_double(c.at);
        EXPECT_GT(h, c.low) << c.name;
        EXPECT_LT(h, c.high) << c.name;
    }
    // "Slowout  Slowin" is symmetric: its middle is halfway.
    EXPECT_NEAR(preset(4).get_height_double(0.5), 0.5, 1e-12);
    // "Slowout to Linear" is straight after its middle point.
    Fairing to_linear = preset(5);
    // The straight part runs from (0.5, 1/3) to (1, 1), so its slope is (2/3) / (1/2) = 4/3. At
    // 0.75 that gives 1/3 + 0.25 * 4/3 = 2/3.
    for (double t : {0.6, 0.75, 0.9}) {
        EXPECT_NEAR(to_linear.get_height_double(t), 1.0 / 3 + (t - 0.5) * 4 / 3, 1e-12) << t;
    }
}

TEST(FairingShapes, SlowoutFlatSlowinIsFlatAtItsMiddle) {
    Fairing f = preset(FairingShapes::SlowoutFlatSlowin);
    // Across a band where a linear curve would rise by 0.02 it barely moves.
    const double rise = f.get_height_double(0.51) - f.get_height_double(0.49);
    EXPECT_GE(rise, 0);
    EXPECT_LT(rise, 1e-3);
    // The flat part must stay local: a curve that was level everywhere would pass the checks
    // above, but not this one.
    EXPECT_GT(f.get_height_double(0.75) - f.get_height_double(0.6), 0.1);
}

TEST(FairingShapes, PresetsKeepTheSpanAndRateAndRefuseUnknownCodes) {
    // The presets are 1 to 7, so this tries both neighbours of that range. 13 and 14 are the codes
    // of the oscillate and ease panels, which apply_preset has to refuse like any unknown code,
    // leaving the curve as it was.
    for (int code : {0, -1, 8, 12, 13, 14, 15, 1000}) {
        Fairing f = preset(FairingShapes::SlowoutFlatSlowin, 6);
        const Fairing before = f;
        EXPECT_FALSE(FairingShapes::apply_preset(code, &f)) << code;
        EXPECT_TRUE(f.is_same_shape(&before)) << code;
    }
    EXPECT_FALSE(FairingShapes::apply_preset(1, nullptr));
    Fairing f(7);
    // Set before the preset is applied, to show that it replaces the shape and leaves the span,
    // the rate and the multiple flag alone.
    f.set_sample_rate(2);
    f.set_multiple(true);
    ASSERT_TRUE(FairingShapes::apply_preset(FairingShapes::Slowin, &f));
    EXPECT_EQ(f.inq_number_between(), 7);
    EXPECT_EQ(f.inq_sample_rate(), 2);
    EXPECT_TRUE(f.inq_multiple());
    // Linear is the shape of a new curve.
    Fairing linear = preset(FairingShapes::Linear);
    Fairing fresh(3);
    EXPECT_TRUE(linear.is_same_shape(&fresh));
}

TEST(FairingShapes, FlipTurnsEachShapeIntoItsMirrorAndBackAgain) {
    // A slow start becomes a slow arrival and the reverse. The last three shapes are symmetric
    // about their middle, so they must come back as themselves.
    const std::pair<int, int> mirrors[] = {
        {FairingShapes::Slowin, FairingShapes::Slowout},
        {FairingShapes::Slowout, FairingShapes::Slowin},
        {FairingShapes::SlowoutToLinear, FairingShapes::LinearToSlowin},
        {FairingShapes::Linear, FairingShapes::Linear},
        {FairingShapes::SlowoutSlowin, FairingShapes::SlowoutSlowin},
        {FairingShapes::SlowoutFlatSlowin, FairingShapes::SlowoutFlatSlowin},
    };
    for (const auto& [from, to] : mirrors) {
        Fairing f = preset(from);
        FairingShapes::flip(&f);
        Fairing expected = preset(to);
        EXPECT_TRUE(f.is_same_shape(&expected)) << from << " -> " << to;
        // The flipped curve's heights mirror the original's.
        Fairing original = preset(from);
        for (double t : {0.1, 0.3, 0.62, 0.9}) {
            // The flip is a half turn about (0.5, 0.5), so the new height at t is 1 minus the old
            // height at 1 - t. "Slowout to Linear" has height 2/3 at 0.75, so its flip has 1/3 at
            // 0.25.
            EXPECT_NEAR(f.get_height_double(t), 1 - original.get_height_double(1 - t), 1e-9)
                << from << " at " << t;
        }
        FairingShapes::flip(&f);
        EXPECT_TRUE(f.is_same_shape(&original)) << from << " flipped twice";
    }
}

TEST(FairingShapes, FlipKeepsKeyLinksWithTheirPoints) {
    Fairing f = preset(FairingShapes::SlowoutToLinear);
    KRVObject* key = reinterpret_cast<KRVObject*>(&f);  // any distinct address
    f.inq_control_point(0)->set_key_cell(key);
    f.inq_control_point(1)->set_selected(true);
    FairingShapes::flip(&f);
    // The flip reverses the order of the three points: point 0 becomes point 2 and takes its key
    // link along, while the unlinked last point becomes point 0. The middle point keeps its index,
    // yet its selection is dropped.
    EXPECT_EQ(f.inq_control_point(2)->inq_key_cell(), key);
    EXPECT_EQ(f.inq_control_point(0)->inq_key_cell(), nullptr);
    EXPECT_FALSE(f.inq_control_point(1)->is_selected());
}

TEST(FairingShapes, EaseAmountsSlideFromLinearToSlowOutAndInAndAreHeldToTheirRange) {
    struct Case {
        double out, in;
        double as_out, as_in;  // the amounts it must equal
    };
    // Amounts are held to 0 to 1, so 1.7 counts as 1 and -0.4 as 0. NaN counts as 0; it needs its
    // own case because comparisons with NaN are false, and a plain clamp would let it through.
    const Case cases[] = {
        {0.3, 0.8, 0.3, 0.8},
        {1.7, -0.4, 1, 0},
        {-2, 5, 0, 1},
        {std::nan(""), 0.5, 0, 0.5},
    };
    for (const Case& c : cases) {
        Fairing f(4), expected(4);
        FairingShapes::apply_ease(&f, c.out, c.in);
        FairingShapes::apply_ease(&expected, c.as_out, c.as_in);
        EXPECT_TRUE(f.is_same_shape(&expected)) << c.out << ", " << c.in;
        EXPECT_TRUE(splineui_test::all_finite(f));
    }
    Fairing none(4), full(4);
    FairingShapes::apply_ease(&none, 0, 0);
    FairingShapes::apply_ease(&full, 1, 1);
    Fairing linear = preset(FairingShapes::Linear);
    Fairing both = preset(FairingShapes::SlowoutSlowin);
    EXPECT_TRUE(none.is_same_shape(&linear));
    EXPECT_TRUE(full.is_same_shape(&both));
    // More ease out starts more slowly; more ease in arrives more slowly.
    double last_start = 1, last_end = 0;
    // The starting values 1 and 0 let the first round pass, where the curve is linear with heights
    // 0.2 and 0.8. From then on each round must be strictly lower at 0.2 and strictly higher at
    // 0.8 than the one before.
    for (double a : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        Fairing f(4);
        FairingShapes::apply_ease(&f, a, a);
        expect_runs_from_origin_to_one(f, "ease");
        EXPECT_LT(f.get_height_double(0.2), last_start + (a == 0 ? 1e-12 : 0));
        EXPECT_GT(f.get_height_double(0.8), last_end - (a == 0 ? 1e-12 : 0));
        last_start = f.get_height_double(0.2);
        last_end = f.get_height_double(0.8);
    }
}

TEST(FairingShapes, OscillationPulsesWithoutGoingBack) {
    struct Case {
        int cycles;
        double amplitude;
        int expect_cycles;
    };
    // The last two rows go beyond the limits: 0 cycles count as 1, 500 count as 50, and amplitude
    // 2.0 counts as 1.
    const Case cases[] = {{1, 0.5, 1}, {3, 1.0, 3}, {7, 0.2, 7}, {0, 0.5, 1}, {500, 2.0, 50}};
    for (const Case& c : cases) {
        Fairing f(12);
        FairingShapes::apply_oscillation(&f, c.cycles, c.amplitude);
        // Four segments to a cycle plus the closing point: 3 cycles give 13 points, 50 give 201.
        EXPECT_EQ(f.inq_number_of_cps(), 4 * c.expect_cycles + 1) << c.cycles;
        expect_runs_from_origin_to_one(f, "oscillation");
        const double amp = std::clamp(c.amplitude, 0.0, 1.0);
        const double w = 2 * std::numbers::pi * c.expect_cycles;
        for (double t : {0.13, 0.37, 0.5, 0.81}) {
            // The ideal curve is t - amp / w * sin(w * t). Its slope, 1 - amp * cos(w * t), is
            // never negative while amp is at most 1, so the curve cannot go back. One cycle at
            // amplitude 0.5 gives about 0.13 - 0.058 = 0.072 at 0.13. The tolerance leaves room
            // for the spline segments, which only approximate a sine.
            EXPECT_NEAR(f.get_height_double(t), t - amp / w * std::sin(w * t), 2e-3)
                << c.cycles << " at " << t;
        }
    }
    // Amplitude 0 is the straight line.
    Fairing flat(5);
    // With no sine left to approximate, the tolerance can be as tight as rounding.
    FairingShapes::apply_oscillation(&flat, 4, 0);
    for (double t : {0.1, 0.45, 0.77}) {
        EXPECT_NEAR(flat.get_height_double(t), t, 1e-12);
    }
}

// Ease curves: the inbetween factors they give keys, the half-frame and
// sample-rate rules, splitting at a new key, copies and degenerate shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/tests/CurveFixtures.h"

namespace {

// What a numeric key shows at an inbetween frame: (1 - f) * this key's
// value + f * the next key's, with f the ease curve's height.
double inbetween_value(const Fairing& curve, int offset, double key, double next) {
    double f = curve.get_height(offset);
    return (1 - f) * key + f * next;
}

struct NamedCurve {
    const char* name;
    std::function<void(Fairing*)> make;
};

const NamedCurve kCurves[] = {
    {"linear", [](Fairing*) {}},
    {"ease in-out", make_ease_in_out},
    {"overshoot", make_overshoot},
    {"three points", make_three_point},
};

}  // namespace

TEST(FairingHeights, LinearCurveGivesHalfwayValueBetweenKeys) {
    // Keys 0.0 at frame 1 and 10.0 at frame 11: nine inbetweens.
    Fairing curve(9);
    EXPECT_NEAR(inbetween_value(curve, 5, 0.0, 10.0), 5.0, 1e-12);
    for (int d = 1; d <= 9; ++d) {
        EXPECT_NEAR(inbetween_value(curve, d, 0.0, 10.0), d, 1e-12) << "offset " << d;
    }
}

TEST(FairingHeights, DefaultCurveIsLinearForEverySpan) {
    for (int n : {0, 1, 2, 7, 50}) {
        Fairing curve(n);
        EXPECT_EQ(curve.inq_number_between(), n);
        EXPECT_EQ(curve.inq_number_of_cps(), 2);
        for (int d = 0; d <= n + 1; ++d) {
            EXPECT_NEAR(curve.get_height(d), static_cast<double>(d) / (n + 1), 1e-12)
                << "n " << n << " offset " << d;
        }
    }
    EXPECT_EQ(Fairing(-3).inq_number_between(), 0);
}

TEST(FairingHeights, EaseInOutIsMonotonicSymmetricAndSlowAtTheEnds) {
    Fairing curve(23);
    make_ease_in_out(&curve);
    double last = -1;
    for (int i = 0; i <= 1000; ++i) {
        double t = i / 1000.0;
        double h = curve.get_height_double(t);
        EXPECT_GE(h, last) << "t " << t;
        EXPECT_NEAR(h + curve.get_height_double(1 - t), 1.0, 1e-12) << "t " << t;
        last = h;
    }
    EXPECT_NEAR(curve.get_height_double(0.5), 0.5, 1e-12);
    EXPECT_LT(curve.get_height_double(0.1), 0.1);
    EXPECT_GT(curve.get_height_double(0.9), 0.9);
    for (int d = 1; d <= 23; ++d) {
        EXPECT_GT(curve.get_height(d), curve.get_height(d - 1));
    }
}

TEST(FairingHeights, HeightsOutsideTheCurveHoldItsEnds) {
    Fairing curve(4);
    make_ease_in_out(&curve);
    EXPECT_EQ(curve.get_height(-2), 0.0);
    EXPECT_EQ(curve.get_height(9), 1.0);
    EXPECT_EQ(curve.get_height_double(-0.5), 0.0);
    EXPECT_EQ(curve.get_height_double(1.5), 1.0);
}

TEST(FairingHeights, HalfFrameSwitchTakesHeightsHalfAFrameLater) {
    Fairing curve(9);
    make_ease_in_out(&curve);
    double plain[11];
    for (int d = 0; d <= 10; ++d) {
        plain[d] = curve.get_height(d);
    }
    {
        HalfFrameGuard half(true);
        EXPECT_TRUE(Fairing::inq_half_frame());
        for (int d = 0; d <= 9; ++d) {
            double h = curve.get_height(d);
            EXPECT_NEAR(h, curve.get_height_double((d + 0.5) / 10), 1e-15) << "offset " << d;
            EXPECT_GT(h, plain[d]);
            EXPECT_LT(h, plain[d + 1]);
        }
        // The key's own frame shows an inbetween just past the key.
        EXPECT_GT(curve.get_height(0), 0.0);
    }
    EXPECT_FALSE(Fairing::inq_half_frame());
    EXPECT_EQ(curve.get_height(5), plain[5]);
}

TEST(FairingHeights, SampleRateHoldsEachInbetweenForThatManyFrames) {
    Fairing curve(11);
    make_ease_in_out(&curve);
    curve.set_sample_rate(3);
    EXPECT_EQ(curve.inq_sample_rate(), 3);
    Fairing ones(11);
    make_ease_in_out(&ones);
    // Frames 1 and 2 still show the key; 3 to 5 the inbetween at 3, ...
    EXPECT_EQ(curve.get_height(1), 0.0);
    EXPECT_EQ(curve.get_height(2), 0.0);
    for (int d = 3; d <= 11; ++d) {
        EXPECT_EQ(curve.get_height(d), ones.get_height(d - d % 3)) << "offset " << d;
    }
    {
        // On threes the second field of a frame shows the same drawing.
        HalfFrameGuard half(true);
        for (int d = 1; d <= 11; ++d) {
            EXPECT_EQ(curve.get_height(d), ones.get_height_double((d - d % 3) / 12.0))
                << "offset " << d;
        }
    }
    curve.set_sample_rate(0);
    EXPECT_EQ(curve.inq_sample_rate(), 1);
}

TEST(FairingHeights, NumberBetweenRespacesTheSameShape) {
    Fairing curve(4);
    make_ease_in_out(&curve);
    double at_half = curve.get_height_double(0.5);
    curve.set_number_between(9);
    EXPECT_EQ(curve.inq_number_between(), 9);
    EXPECT_EQ(curve.get_height(5), at_half);
    curve.set_number_between(-1);
    EXPECT_EQ(curve.inq_number_between(), 0);
}

TEST(FairingSplit, EveryFrameKeepsItsValueWhenANewKeyIsMade) {
    const double key = 2.0;
    const double next = 12.0;
    for (const NamedCurve& shape : kCurves) {
        for (int n : {2, 7, 12}) {
            for (int s = 1; s <= n; ++s) {
                SCOPED_TRACE(testing::Message() << shape.name << " n " << n << " split " << s);
                Fairing curve(n);
                shape.make(&curve);
                double before[64];
                for (int d = 1; d <= n; ++d) {
                    before[d] = inbetween_value(curve, d, key, next);
                }
                std::unique_ptr<Fairing> rest(curve.split(s));
                ASSERT_NE(rest, nullptr);
                EXPECT_EQ(curve.inq_number_between(), s - 1);
                EXPECT_EQ(rest->inq_number_between(), n - s);
                // The new key holds the value its frame had.
                double made = before[s];
                for (int d = 1; d < s; ++d) {
                    EXPECT_NEAR(inbetween_value(curve, d, key, made), before[d], 1e-12) << d;
                }
                for (int d = s + 1; d <= n; ++d) {
                    EXPECT_NEAR(inbetween_value(*rest, d - s, made, next), before[d], 1e-12) << d;
                }
                // Both parts still run across the unit square.
                for (const Fairing* part : {&curve, rest.get()}) {
                    EXPECT_NEAR(part->get_height_double(0), 0.0, 1e-12);
                    EXPECT_NEAR(part->get_height_double(1), 1.0, 1e-12);
                }
            }
        }
    }
}

TEST(FairingSplit, SplitOnAControlPointKeepsThePoints) {
    Fairing original(9);
    make_three_point(&original);
    Fairing curve(original);
    std::unique_ptr<Fairing> rest(curve.split(5));  // x = 0.5, the middle point
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(curve.inq_number_of_cps(), 2);
    EXPECT_EQ(rest->inq_number_of_cps(), 2);
    for (double t : {0.1, 0.3, 0.5, 0.8}) {
        EXPECT_NEAR(curve.get_height_double(t), original.get_height_double(0.5 * t) / 0.8, 1e-12);
        EXPECT_NEAR(rest->get_height_double(t),
                    (original.get_height_double(0.5 + 0.5 * t) - 0.8) / 0.2, 1e-12);
    }
}

TEST(FairingSplit, OffsetsOutsideTheSpanAreRefused) {
    for (int offset : {0, -1, 8, 100}) {
        Fairing curve(7);
        make_overshoot(&curve);
        Fairing original(curve);
        EXPECT_EQ(curve.split(offset), nullptr) << offset;
        EXPECT_TRUE(curve.is_same_as(&original));
    }
    Fairing none(0);
    EXPECT_EQ(none.split(1), nullptr);
}

TEST(FairingSplit, AFlatStartKeepsItsShapeBeforeTheSplit) {
    // The curve is still at 0 at the split: the part before cannot be
    // stretched in height and is kept as it was (every value there is the key's).
    Fairing curve(9);
    curve.create_empty_cps(3);
    curve.inq_control_point(1)->set_position(Vector2(0.5, 0));
    curve.inq_control_point(1)->set_first_handle(Vector2(0.5, 0));
    curve.inq_control_point(1)->set_second_handle(Vector2(0.5, 0));
    curve.inq_control_point(2)->set_position(Vector2(1, 1));
    curve.inq_control_point(2)->set_first_handle(Vector2(1, 1));
    curve.inq_control_point(2)->set_second_handle(Vector2(1, 1));
    std::unique_ptr<Fairing> rest(curve.split(5));
    ASSERT_NE(rest, nullptr);
    for (int d = 0; d <= 5; ++d) {
        EXPECT_TRUE(std::isfinite(curve.get_height(d)));
        EXPECT_EQ(curve.get_height(d), 0.0);
    }
    // The part after runs from the key's value to the next key's as before.
    for (int d = 1; d <= 4; ++d) {
        EXPECT_NEAR(rest->get_height(d), d / 5.0, 1e-12);
    }
}

TEST(FairingCopies, CopyIntoCopiesEverythingButTheSpan) {
    Fairing source(4);
    make_three_point(&source);
    source.set_sample_rate(2);
    source.set_multiple(true);
    source.inq_control_point(1)->set_selected(true);
    Fairing target(11);
    EXPECT_FALSE(target.is_same_shape(&source));
    source.copy_into(&target);
    EXPECT_TRUE(target.is_same_shape(&source));
    EXPECT_EQ(target.inq_number_between(), 11);
    EXPECT_EQ(target.inq_sample_rate(), 2);
    EXPECT_TRUE(target.inq_multiple());
    EXPECT_TRUE(target.inq_control_point(1)->is_selected());

    Fairing shape_only(3);
    source.copy_shape_into(&shape_only);
    EXPECT_TRUE(shape_only.is_same_shape(&source));
    EXPECT_EQ(shape_only.inq_sample_rate(), 1);
    EXPECT_FALSE(shape_only.inq_multiple());
    EXPECT_FALSE(shape_only.inq_control_point(1)->is_selected());
    EXPECT_EQ(shape_only.inq_number_between(), 3);

    // Copies are independent of their source.
    source.inq_control_point(1)->set_position(Vector2(0.5, 0.2));
    EXPECT_FALSE(target.is_same_shape(&source));
    source.copy_into(nullptr);
    source.copy_into(&source);
    EXPECT_FALSE(source.is_same_shape(nullptr));
}

TEST(FairingControlPoints, EmptyPointsCanBeFilledIntoAColumnCurve) {
    // A held key then a step to the next key's value, as a whole-column
    // curve is built: flat, a vertical step, and flat again.
    Fairing curve(0);
    curve.create_empty_cps(3);
    EXPECT_EQ(curve.inq_number_of_cps(), 3);
    EXPECT_EQ(curve.inq_control_point(3), nullptr);
    EXPECT_EQ(curve.inq_control_point(-1), nullptr);
    const FairingCP* empty = curve.inq_control_point(2);
    EXPECT_EQ(empty->inq_position(), Vector2(0, 0));
    EXPECT_EQ(empty->inq_key_cell(), nullptr);

    Fairing key_object;  // any model object can be the linked key
    auto set = [&](int i, Vector2 p) {
        FairingCP* cp = curve.inq_control_point(i);
        cp->set_position(p);
        cp->set_first_handle(p);
        cp->set_second_handle(p);
        cp->set_key_cell(&key_object);
    };
    set(0, Vector2(0, 0.2));
    set(1, Vector2(0.5, 0.2));
    set(2, Vector2(0.5, 0.9));
    EXPECT_EQ(curve.inq_control_point(2)->inq_key_cell(), &key_object);
    EXPECT_NEAR(curve.get_height_double(0.25), 0.2, 1e-15);
    EXPECT_EQ(curve.get_height_double(0.5), 0.9);  // the later height at a step
    EXPECT_EQ(curve.get_height_double(0.75), 0.9);

    curve.create_empty_cps(-4);
    EXPECT_EQ(curve.inq_number_of_cps(), 0);
    EXPECT_EQ(curve.get_height_double(0.3), 0.3);  // no points: linear
}

TEST(FairingControlPoints, HandlesOutsideTheirSegmentStillGiveOneHeightPerTime) {
    // The handles reach back past the segment's start in time: evaluation
    // pulls them into the segment, so the heights stay a function of time.
    Fairing curve(19);
    curve.inq_control_point(0)->set_second_handle(Vector2(1.4, 0.5));
    curve.inq_control_point(1)->set_first_handle(Vector2(-0.6, 0.5));
    double last = -1;
    for (int d = 0; d <= 20; ++d) {
        double h = curve.get_height(d);
        EXPECT_TRUE(std::isfinite(h));
        EXPECT_GE(h, last);
        last = h;
    }
}

TEST(FairingControlPoints, NotANumberGivesAnAnswerWithoutHanging) {
    // Damaged data must not hang the solver; a NaN time answers the start.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Fairing curve(5);
    curve.inq_control_point(0)->set_second_handle(Vector2(nan, nan));
    for (int d = 0; d <= 6; ++d) {
        curve.get_height(d);
    }
    std::unique_ptr<Fairing> rest(curve.split(2));
    EXPECT_NE(rest, nullptr);
    Fairing plain(5);
    EXPECT_EQ(plain.get_height_double(nan), 0.0);
}

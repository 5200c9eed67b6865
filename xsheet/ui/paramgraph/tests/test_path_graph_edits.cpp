// Graph edits written back to a path track: distances along the path and
// ease curves, each change an undo step of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "xsheet/model/InterpMode.h"
#include "xsheet/ui/columns/DisplayPathSubColumn.h"
#include "xsheet/ui/paramgraph/tests/ParamGraphTestSupport.h"

namespace {

// Gives null if the track's display graphic is of another type. The first test checks for that;
// the others use the result directly.
DisplayPathSubColumn* path_display(PathSubColumn* path) {
    return dynamic_cast<DisplayPathSubColumn*>(path->inq_display_graphic());
}

// Moves a point and its handles up by dy (curve units).
void lift(FairingCP* cp, double dy) {
    // The handles are shifted by the same amount as the point, so the curve keeps its shape around
    // it.
    cp->set_position(cp->inq_position() + Vector2(0, dy));
    cp->set_first_handle(cp->inq_first_handle() + Vector2(0, dy));
    cp->set_second_handle(cp->inq_second_handle() + Vector2(0, dy));
}

// A null curve counts as finite because the loop never starts, so a key without an ease curve
// passes.
bool finite_curve(const Fairing* curve) {
    for (int i = 0; curve && i < curve->inq_number_of_cps(); ++i) {
        const FairingCP* cp = curve->inq_control_point(i);
        for (const Vector2& v :
             {cp->inq_position(), cp->inq_first_handle(), cp->inq_second_handle()}) {
            if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

TEST(PathGraphEdits, PathTracksGetThePathDisplay) {
    PathTrackSheet s(30, {1, 20}, {0.2, 0.8});
    EXPECT_NE(path_display(s.path), nullptr);
}

TEST(PathGraphEdits, MovingAKeysPointMovesItsBeadAsOneUndoableStep) {
    PathTrackSheet s(30, {1, 10, 20}, {0.2, 0.5, 0.8});
    PathKeyCell* middle = s.keys[1];
    const double before = middle->inq_distance_along_path();
    // The caller owns the extracted curve. It is only lent to apply_fairing and is freed at the
    // end of the test.
    std::unique_ptr<Fairing> curve(s.path->extract_column_fairing());
    ASSERT_NE(curve, nullptr);
    FairingCP* cp = point_of(curve.get(), middle);
    ASSERT_NE(cp, nullptr);
    lift(cp, 0.1);
    // Heights on the curve are fractions of this range, so a lift of 0.1 on a range of 50 moves
    // the key 5 along the path. It is read before the edit so that the expected value rests on the
    // range the curve was extracted with.
    const double range = s.path->inq_last_max() - s.path->inq_last_min();
    path_display(s.path)->apply_fairing(curve.get());
    EXPECT_NEAR(middle->inq_distance_along_path(), before + 0.1 * range, 1e-6);
    EXPECT_NEAR(s.keys[0]->inq_distance_along_path(), s.path->inq_distance_along_path(1), 1e-9);

    // Collecting the labels also undoes the steps, newest first, so checks of the edited state
    // must come before this call and checks of the restored state after it.
    const std::vector<std::string> labels = s.undo_labels_back_to_set_up();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "move bead"), 1);
    EXPECT_GE(std::count(labels.begin(), labels.end(), "interp change"), 1)
        << "the segments around the moved key are not flat";
    for (const std::string& l : labels) {
        EXPECT_TRUE(l == "move bead" || l == "interp change" || l == "interp changed") << l;
    }
    EXPECT_NEAR(middle->inq_distance_along_path(), before, 1e-9) << "undone back to its distance";
}

TEST(PathGraphEdits, AHeldKeyWhoseSegmentStaysFlatIsLeftAlone) {
    PathTrackSheet s(30, {1, 10, 20}, {0.2, 0.5, 0.8});
    // The last key's segment runs level to the end of the scene.
    PathKeyCell* held = s.keys[2];
    held->set_mode(interp_hold);
    s.display->install_contents();
    // Kept to compare by address: an equal but newly made ease curve would fail the test as well.
    const Fairing* ease = held->inq_fairing();
    std::unique_ptr<Fairing> curve(s.path->extract_column_fairing());
    ASSERT_NE(curve, nullptr);
    // Only the middle key's point is lifted, so the segment after the held key stays level.
    lift(point_of(curve.get(), s.keys[1]), 0.05);
    path_display(s.path)->apply_fairing(curve.get());
    EXPECT_EQ(held->inq_mode(), interp_hold);
    EXPECT_EQ(held->inq_fairing(), ease) << "no new ease curve";
    const std::vector<std::string> labels = s.undo_labels_back_to_set_up();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "interp changed"), 0);
}

TEST(PathGraphEdits, ASlopeFromAHeldKeyMakesItTravel) {
    PathTrackSheet s(30, {1, 10}, {0.2, 0.6});
    PathKeyCell* held = s.keys[0];
    // The mode is set before the curve is extracted, so that the curve contains the level run and
    // the step of a held key.
    held->set_mode(interp_hold);
    std::unique_ptr<Fairing> curve(s.path->extract_column_fairing());
    ASSERT_NE(curve, nullptr);
    // The held step's second point (no key) rises to the next key's height.
    FairingCP* next = point_of(curve.get(), s.keys[1]);
    // Looks for points without a key up to the next key's frame, with 1e-9 of slack for rounding
    // in x. Raising them to that key's height, with x unchanged, turns the level run from 0.2 into
    // a slope that reaches the height of 0.6.
    for (int i = 0; i < curve->inq_number_of_cps(); ++i) {
        FairingCP* cp = curve->inq_control_point(i);
        if (cp != next && !cp->inq_key_cell() &&
            cp->inq_position().x < next->inq_position().x + 1e-9) {
            cp->set_position(Vector2(cp->inq_position().x, next->inq_position().y));
        }
    }
    path_display(s.path)->apply_fairing(curve.get());
    EXPECT_EQ(held->inq_mode(), interp_inbetween);
    const std::vector<std::string> labels = s.undo_labels_back_to_set_up();
    ASSERT_FALSE(labels.empty());
    // The labels run from newest to oldest, so back() is the step that was made first.
    EXPECT_EQ(labels.back(), "interp changed") << "the first step made";
    EXPECT_EQ(held->inq_mode(), interp_hold);
}

TEST(PathGraphEdits, AKeyWhoseNextKeyRunsOnAnotherPathIsTreatedAsHeld) {
    // The last argument puts the two keys on different paths, 0 and 1.
    PathTrackSheet s(30, {1, 10}, {0.2, 0.7}, {0, 1});
    PathKeyCell* first = s.keys[0];
    // These two checks fix the starting point: the key is in-between, not held, so the step in its
    // curve comes from the change of path alone.
    ASSERT_TRUE(first->diff_path_as_next_key());
    ASSERT_EQ(first->inq_mode(), interp_inbetween);
    std::unique_ptr<Fairing> curve(s.path->extract_column_fairing());
    ASSERT_NE(curve, nullptr);
    // The step to the next key becomes a slope, as on a held key.
    FairingCP* next = point_of(curve.get(), s.keys[1]);
    for (int i = 0; i < curve->inq_number_of_cps(); ++i) {
        FairingCP* cp = curve->inq_control_point(i);
        if (cp != next && !cp->inq_key_cell() &&
            cp->inq_position().x < next->inq_position().x + 1e-9) {
            cp->set_position(Vector2(cp->inq_position().x, next->inq_position().y));
        }
    }
    path_display(s.path)->apply_fairing(curve.get());
    const std::vector<std::string> labels = s.undo_labels_back_to_set_up();
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back(), "interp changed");
}

TEST(PathGraphEdits, AOneFrameSceneWritesOnlyFiniteValues) {
    // With a single frame there is no distance between the first and last frame, and dividing by
    // that zero span would give infinity or NaN.
    PathTrackSheet s(1, {1}, {0.3});
    PathKeyCell* key = s.keys[0];
    // The curve below is made by hand and not extracted, so the range that its heights refer to is
    // set by hand as well.
    s.path->set_last_min(0.0);
    s.path->set_last_max(100.0);
    Fairing curve;
    curve.create_empty_cps(2);
    curve.inq_control_point(0)->set_position(Vector2(0.0, 0.5));
    // Only the first point carries a key; the second just ends the segment.
    curve.inq_control_point(0)->set_key_cell(key);
    curve.inq_control_point(1)->set_position(Vector2(1.0, 0.7));
    path_display(s.path)->apply_fairing(&curve);
    EXPECT_TRUE(std::isfinite(key->inq_distance_along_path()));
    EXPECT_TRUE(finite_curve(key->inq_fairing()));
    EXPECT_TRUE(std::isfinite(NumericToolSheet::value_of(key, 0)));
    EXPECT_TRUE(std::isfinite(NumericToolSheet::value_of(key, 1)));
}

TEST(PathGraphEdits, ACurveWithoutKeysChangesNothing) {
    PathTrackSheet s(30, {1, 20}, {0.2, 0.8});
    const double before = s.keys[0]->inq_distance_along_path();
    Fairing curve;
    curve.create_empty_cps(3);
    for (int i = 0; i < 3; ++i) {
        // Dividing by 2.0 places the points at 0, 0.5 and 1; integer division would give 0, 0 and
        // 1. None of them has a key.
        curve.inq_control_point(i)->set_position(Vector2(i / 2.0, 0.9));
    }
    path_display(s.path)->apply_fairing(&curve);
    EXPECT_DOUBLE_EQ(s.keys[0]->inq_distance_along_path(), before);
    // Even an empty step would show here, so the curve must be ignored without recording anything.
    EXPECT_TRUE(s.undo_labels_back_to_set_up().empty());
}

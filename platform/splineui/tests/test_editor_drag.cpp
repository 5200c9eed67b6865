// Selecting and dragging control points and handles in the curve editor,
// with time kept running forwards, and the two switches of the parameter
// graph.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splineui/FairingEditor_PBC.h"
#include "platform/splineui/tests/FairingTestSupport.h"

using splineui_test::all_finite;
using splineui_test::drag_curve_points;
using splineui_test::preset;

namespace {

// An editor with a 200 x 200 plot showing the curve, counting its edits.
class EditorFixture : public testing::Test {
  protected:
    // Plays mouse presses, drags and releases on the editor and checks where points and handles
    // end up. A test gives places in curve coordinates, the editor edits the fixture's curve
    // through the pointer set here, and cp reads the result back from that same curve. The plot is
    // 200 by 200, and the callback counts edits so that a refused drag can be told from an
    // accepted one. Each test gets a new fixture; tests that loop over cases call use to start
    // again from a fresh shape.
    void SetUp() override {
        editor.resized(Vector2(224, 224));
        editor.set_current_fairing(&curve);
        editor.set_edit_callback([this] { ++edits; });
    }
    // Copies into the member, so the editor's pointer stays the same, and sets it again to tell
    // the editor of the new shape. The edit count is not reset; a loop that checks it does so
    // itself.
    void use(const Fairing& shape) {
        curve = shape;
        editor.set_current_fairing(&curve);
    }
    // Refers to the live control point, so a value needed for comparison after a drag has to be
    // copied first.
    const FairingCP& cp(int i) const { return *curve.inq_control_point(i); }

    // The points are (0, 0), (0.5, 0.5) and (1, 1). The handles reach 0.25 in time to each side at
    // their point's height, so the curve is flat at all three.
    Fairing curve = preset(FairingShapes::SlowoutFlatSlowin);
    FairingEditor_PBC editor;
    int edits = 0;
};

void expect_near_editor_drag(const Vector2& a, const Vector2& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-9) << what;
    EXPECT_NEAR(a.y, b.y, 1e-9) << what;
}

// Every segment of some width has its handles within its time span.
void expect_handles_within_segments(const Fairing& f) {
    // The + 1 leaves a curve of fewer than two points without a segment to check.
    for (int j = 0; j + 1 < f.inq_number_of_cps(); ++j) {
        const FairingCP* a = f.inq_control_point(j);
        const FairingCP* b = f.inq_control_point(j + 1);
        const double x0 = a->inq_position().x;
        const double x3 = b->inq_position().x;
        EXPECT_LE(x0, x3) << "segment " << j;
        // Handles inside the span keep time from running backwards along the cubic, so a time has
        // one height. A segment without width is left out because its handles may stay where they
        // were.
        if (x3 > x0) {
            for (const Vector2& h : {a->inq_second_handle(), b->inq_first_handle()}) {
                EXPECT_GE(h.x, x0 - 1e-12) << "segment " << j;
                EXPECT_LE(h.x, x3 + 1e-12) << "segment " << j;
            }
        }
    }
}

// A whole-column curve of five points, the second at height 1.4.
Fairing column_curve() {
    Fairing f(0);
    f.create_empty_cps(5);
    const double heights[] = {0.2, 1.4, 0.6, 0.9, 0.3};
    for (int i = 0; i < 5; ++i) {
        FairingCP* cp = f.inq_control_point(i);
        const Vector2 p(i * 0.25, heights[i]);
        cp->set_position(p);
        // Handles lie level, a third of the way to the neighbour: the point at 0.5 has them at
        // about 0.417 and 0.583. The outer handles of the two ends sit on their points.
        cp->set_first_handle(i > 0 ? p - Vector2(0.25 / 3, 0) : p);
        cp->set_second_handle(i < 4 ? p + Vector2(0.25 / 3, 0) : p);
    }
    return f;
}

}  // namespace

TEST_F(EditorFixture, DraggingAPointMovesItWithItsHandlesAndCallsBackOncePerStep) {
    // Four mouse steps, so four edits. Moving by (0.3, 0.1) in all takes the incoming handle from
    // (0.25, 0.5) to (0.55, 0.6).
    drag_curve_points(editor, Vector2(0.5, 0.5),
                      {{0.55, 0.5}, {0.6, 0.55}, {0.7, 0.6}, {0.8, 0.6}});
    EXPECT_EQ(edits, 4);
    expect_near_editor_drag(cp(1).inq_position(), Vector2(0.8, 0.6), "point");
    expect_near_editor_drag(cp(1).inq_first_handle(), Vector2(0.55, 0.6), "its incoming handle");
    EXPECT_TRUE(cp(1).is_selected());
    EXPECT_FALSE(cp(0).is_selected());
    // Neither its outgoing handle (1.05) nor the next key's handle (0.75)
    // fits between 0.8 and 1 any more: both are pulled back along their
    // lines, so the curve still leaves the point and arrives flat.
    expect_near_editor_drag(cp(1).inq_second_handle(), Vector2(1.0, 0.6), "its outgoing handle");
    expect_near_editor_drag(cp(2).inq_first_handle(), Vector2(0.8, 1), "next point's handle");
    expect_handles_within_segments(curve);
    EXPECT_GT(curve.get_height_double(0.7), 0.5);
    // The editor must not hold on to a control point once the drag is over.
    EXPECT_EQ(editor.inq_dragged_cp(), nullptr);
}

TEST_F(EditorFixture, APointStopsAtItsNeighboursAndAZeroWidthSegmentKeepsItsHandles) {
    struct Case {
        Vector2 to;
        Vector2 expect;
        int zero_width_segment;  // the segment left with no width
    };
    // Both targets lie beyond a neighbour in time. The time stops at the neighbour's, 1 or 0,
    // while the height follows the mouse.
    const Case cases[] = {
        {{1.4, 0.9}, {1.0, 0.9}, 1},
        {{-0.3, 0.1}, {0.0, 0.1}, 0},
    };
    for (const Case& c : cases) {
        use(preset(FairingShapes::SlowoutFlatSlowin));
        const Fairing before = curve;
        edits = 0;
        drag_curve_points(editor, Vector2(0.5, 0.5), {c.to});
        EXPECT_EQ(edits, 1);
        expect_near_editor_drag(cp(1).inq_position(), c.expect, "stopped at the neighbour");
        // The point now shares its neighbour's time, and scaling handles by a width of zero could
        // give infinities or NaN.
        EXPECT_TRUE(all_finite(curve));
        // The neighbour's handle on the segment that lost its width is where it was.
        const int neighbour = c.zero_width_segment == 1 ? 2 : 0;
        const FairingCP& was = *before.inq_control_point(neighbour);
        if (neighbour == 2) {
            EXPECT_EQ(cp(2).inq_first_handle(), was.inq_first_handle());
        } else {
            EXPECT_EQ(cp(0).inq_second_handle(), was.inq_second_handle());
        }
        for (double t = 0; t <= 1; t += 0.05) {
            EXPECT_TRUE(std::isfinite(curve.get_height_double(t))) << t;
        }
        expect_handles_within_segments(curve);
    }
}

TEST_F(EditorFixture, HandlesCroppedOnTheWayComeBackWhenThePointMovesAwayAgain) {
    const Fairing before = curve;
    // At 0.95 the outgoing handle would be at 1.2 and is cropped to 1. Getting the old shape back
    // needs each step worked out from the handles as they were at the press, not from those
    // cropped a step before.
    drag_curve_points(editor, Vector2(0.5, 0.5), {{0.95, 0.5}, {1.2, 0.5}, {0.5, 0.5}});
    EXPECT_TRUE(curve.is_same_shape(&before));
    EXPECT_EQ(edits, 3);
}

TEST_F(EditorFixture, DraggedHandlesAreCroppedToTheirSegmentAndSmoothPointsStaySmooth) {
    struct Case {
        const char* name;
        Vector2 from;  // a handle of the "Slowout flat Slowin" curve
        Vector2 to;
        int point;
        bool second;
        Vector2 expect;
    };
    // Two ways of limiting a handle meet here. Behind its own point just the time is held, so
    // (-0.2, 0.3) gives (0, 0.3). Beyond the far end it is shortened along its line: from (0.5,
    // 0.5) to (1.5, 0.8), half the way reaches time 1 at height 0.5 + 0.5 * 0.3 = 0.65.
    const Case cases[] = {
        {"dragged back in time: held at its point's time",
         {0.25, 0},
         {-0.2, 0.3},
         0,
         true,
         {0, 0.3}},
        {"past the segment's end: pulled back along its line",
         {0.75, 0.5},
         {1.5, 0.8},
         1,
         true,
         {1.0, 0.65}},
        {"incoming handle dragged forward past its point",
         {0.75, 1},
         {1.3, 0.9},
         2,
         false,
         {1.0, 0.9}},
        {"inside its segment: where it was dropped", {0.25, 0.5}, {0.3, 0.4}, 1, false, {0.3, 0.4}},
        {"height held to 0..1", {0.25, 0}, {0.2, -0.5}, 0, true, {0.2, 0}},
    };
    for (const Case& c : cases) {
        use(preset(FairingShapes::SlowoutFlatSlowin));
        edits = 0;
        drag_curve_points(editor, c.from, {c.to});
        const FairingCP& p = cp(c.point);
        expect_near_editor_drag(c.second ? p.inq_second_handle() : p.inq_first_handle(), c.expect,
                                c.name);
        EXPECT_EQ(edits, 1) << c.name;
        expect_handles_within_segments(curve);
        EXPECT_LE(splineui_test::largest_drop(curve), 1e-12) << c.name;
        if (c.point == 1) {
            // The middle point's handles stay in line, the other one keeping its length.
            const Vector2 u = p.inq_first_handle() - p.inq_position();
            const Vector2 v = p.inq_second_handle() - p.inq_position();
            // A zero cross product puts both handles on one line but would also accept two on the
            // same side, which the negative dot product rules out.
            EXPECT_NEAR(u.cross(v), 0, 1e-9) << c.name;
            EXPECT_LT(u.dot(v), 0) << c.name;
            // Picks the handle that was not dragged. For the drop at (0.3, 0.4) it turns to about
            // (0.724, 0.612), still 0.25 from the point.
            EXPECT_NEAR((c.second ? u : v).length(), 0.25, 1e-9) << c.name;
        }
    }
}

TEST_F(EditorFixture, AnEaseCurvesEndsStayAndHeightsAreHeldToTheSquare) {
    const Fairing before = curve;
    drag_curve_points(editor, Vector2(0, 0), {{0.2, 0.3}});
    drag_curve_points(editor, Vector2(1, 1), {{0.8, 0.7}});
    EXPECT_TRUE(curve.is_same_shape(&before));
    // A drag on an end of an ease curve must not even report an edit.
    EXPECT_EQ(edits, 0);
    drag_curve_points(editor, Vector2(0.5, 0.5), {{0.5, 1.6}});
    expect_near_editor_drag(cp(1).inq_position(), Vector2(0.5, 1), "held at height 1");
    // The handle started at 0.5 and rises by the 0.5 the point really moved, to 1. Following the
    // mouse's full 1.1 would take it to 1.6.
    EXPECT_LE(cp(1).inq_first_handle().y, 1);
}

TEST_F(EditorFixture, PressesSelectPointsAndHandlesOwnersAndEmptyPlacesClearTheSelection) {
    // This is the middle point's outgoing handle, so the press selects point 1 while the dragged
    // part is the handle.
    KRVMouseEvent on_handle(KRVMouseEvent::MouseDown, editor.canvas_to_screen(Vector2(0.75, 0.5)));
    editor.mouse_down(&on_handle);
    EXPECT_TRUE(cp(1).is_selected());
    EXPECT_EQ(editor.inq_dragged_cp(), curve.inq_control_point(1));
    EXPECT_EQ(editor.inq_dragged_part(), FairingEditor_PBC::SecondHandlePart);
    editor.mouse_up(&on_handle);
    EXPECT_EQ(editor.inq_dragged_part(), FairingEditor_PBC::NoPart);
    // A point wins over a handle at the same place; then a press on nothing.
    KRVMouseEvent on_point(KRVMouseEvent::MouseDown, editor.canvas_to_screen(Vector2(1, 1)));
    editor.mouse_down(&on_point);
    EXPECT_EQ(editor.inq_dragged_part(), FairingEditor_PBC::PointPart);
    EXPECT_TRUE(cp(2).is_selected());
    EXPECT_FALSE(cp(1).is_selected());
    editor.mouse_up(&on_point);
    KRVMouseEvent on_nothing(KRVMouseEvent::MouseDown, editor.canvas_to_screen(Vector2(0.9, 0.1)));
    editor.mouse_down(&on_nothing);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(cp(i).is_selected()) << i;
    }
    KRVMouseEvent drag(KRVMouseEvent::MouseDragged, editor.canvas_to_screen(Vector2(0.5, 0.5)));
    // The press before this hit nothing, so there is no part to move, though the mouse now passes
    // over the middle point.
    editor.mouse_dragged(&drag);
    EXPECT_EQ(edits, 0);
}

TEST_F(EditorFixture, WithoutACurveTheMouseIsIgnored) {
    editor.set_current_fairing(nullptr);
    const Fairing before = curve;
    drag_curve_points(editor, Vector2(0.5, 0.5), {{0.6, 0.6}});
    EXPECT_EQ(edits, 0);
    EXPECT_TRUE(curve.is_same_shape(&before));
    EXPECT_EQ(editor.get_current_fairing(), nullptr);
}

TEST_F(EditorFixture, ACurveReplacedDuringADragEndsTheDrag) {
    KRVMouseEvent down(KRVMouseEvent::MouseDown, editor.canvas_to_screen(Vector2(0.5, 0.5)));
    editor.mouse_down(&down);
    Fairing other = preset(FairingShapes::Linear);
    // The new curve arrives between press and drag. The drag must neither go on in it nor reach
    // back to the old one.
    editor.set_current_fairing(&other);
    KRVMouseEvent drag(KRVMouseEvent::MouseDragged, editor.canvas_to_screen(Vector2(0.6, 0.6)));
    editor.mouse_dragged(&drag);
    EXPECT_EQ(edits, 0);
    Fairing linear = preset(FairingShapes::Linear);
    EXPECT_TRUE(other.is_same_shape(&linear));
}

TEST_F(EditorFixture, ADragGoesOnInACurveRebuiltWithTheSamePoints) {
    KRVMouseEvent down(KRVMouseEvent::MouseDown, editor.canvas_to_screen(Vector2(0.5, 0.5)));
    editor.mouse_down(&down);
    KRVMouseEvent first(KRVMouseEvent::MouseDragged, editor.canvas_to_screen(Vector2(0.6, 0.5)));
    editor.mouse_dragged(&first);
    // The owner rebuilds the curve from the edit, as the parameter graph does.
    Fairing rebuilt = curve;
    // Clears the selection in the copy, so that finding it set at the end shows the editor carried
    // it over.
    rebuilt.inq_control_point(1)->set_selected(false);
    editor.set_current_fairing(&rebuilt);
    KRVMouseEvent second(KRVMouseEvent::MouseDragged, editor.canvas_to_screen(Vector2(0.65, 0.55)));
    editor.mouse_dragged(&second);
    // One edit for each drag step; handing over the rebuilt curve is not an edit.
    EXPECT_EQ(edits, 2);
    expect_near_editor_drag(rebuilt.inq_control_point(1)->inq_position(), Vector2(0.65, 0.55),
                            "rebuilt curve");
    // The handle has moved by the whole drag since the press, 0.15 in time and 0.05 in height:
    // (0.25, 0.5) becomes (0.4, 0.55). The change of curve must not restart the measuring.
    expect_near_editor_drag(rebuilt.inq_control_point(1)->inq_first_handle(), Vector2(0.4, 0.55),
                            "its handle");
    EXPECT_TRUE(rebuilt.inq_control_point(1)->is_selected());
    EXPECT_EQ(editor.inq_dragged_cp(), rebuilt.inq_control_point(1));
    editor.mouse_up(&second);
}

TEST_F(EditorFixture, ParameterGraphSwitchesLetHeightsLeaveTheSquareAndEveryPointMove) {
    struct Case {
        bool free_heights;
        bool points_are_keys;
        double dragged_to;     // the third point's new height
        double expect_height;  // where it ends
        bool ends_move;
    };
    // The switches work apart from each other. Free heights decide whether 1.3 stays or is held to
    // 1 and -0.4 to 0; points as keys decide whether the last point can be dragged.
    const Case cases[] = {
        {true, true, 1.3, 1.3, true},
        {false, false, 1.3, 1.0, false},
        {true, false, 1.3, 1.3, false},
        {false, true, -0.4, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "free " << c.free_heights << " keys " << c.points_are_keys);
        use(column_curve());
        // The editor is shared by the cases, so both switches are set each time and nothing
        // carries over.
        editor.set_free_heights(c.free_heights);
        editor.set_points_are_keys(c.points_are_keys);
        drag_curve_points(editor, Vector2(0.5, 0.6), {{0.55, c.dragged_to}});
        expect_near_editor_drag(cp(2).inq_position(), Vector2(0.55, c.expect_height),
                                "dragged point");
        // The neighbour at 1.4 keeps its place and handles.
        const Fairing original = column_curve();
        // Its height of 1.4 is outside the square even in the cases that limit heights: the limit
        // applies to what is dragged, not to the rest of the curve.
        EXPECT_TRUE(cp(1).is_same_shape(*original.inq_control_point(1), 0)) << "neighbour";
        drag_curve_points(editor, Vector2(1, 0.3), {{1, 0.5}});
        EXPECT_NEAR(cp(4).inq_position().y, c.ends_move ? 0.5 : 0.3, 1e-9);
        EXPECT_TRUE(all_finite(curve));
    }
}

TEST_F(EditorFixture, AWholeColumnPointThatStandsForAKeyKeepsItsFrame) {
    use(column_curve());
    editor.set_free_heights(true);
    editor.set_points_are_keys(true);
    // The pointer is stored and compared here and must not be followed, as no such object lives at
    // that address.
    KRVObject* key = reinterpret_cast<KRVObject*>(&edits);  // any distinct address
    curve.inq_control_point(3)->set_key_cell(key);
    drag_curve_points(editor, Vector2(0.75, 0.9), {{0.6, 1.2}});
    // The mouse asked for time 0.6, but a keyed point keeps 0.75 and takes the height alone.
    expect_near_editor_drag(cp(3).inq_position(), Vector2(0.75, 1.2), "keyed point");
    EXPECT_EQ(cp(3).inq_key_cell(), key);
    // Without a key the point moves in time too, up to its neighbour.
    drag_curve_points(editor, Vector2(0.5, 0.6), {{0.9, 0.6}});
    expect_near_editor_drag(cp(2).inq_position(), Vector2(0.75, 0.6), "unkeyed point");
    // Handles move on their own: the other one stays.
    const Vector2 other = cp(1).inq_first_handle();
    drag_curve_points(editor, cp(1).inq_second_handle(), {{0.4, 1.1}});
    // Unlike the middle point of the ease curve, whose other handle turns to stay in line.
    EXPECT_EQ(cp(1).inq_first_handle(), other);
}

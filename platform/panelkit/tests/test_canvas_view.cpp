// The canvas's view: canvas and screen units, zooms and the zoom stack,
// scroll bars, the display list and pending redraws.

#include <gtest/gtest.h>

#include <string>

#include "platform/panelkit/GraphicCanvasRedrawController.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/ScrollBarHost.h"
#include "platform/panelkit/ScrollDelegate.h"
#include "platform/panelkit/tests/CanvasTestSupport.h"

namespace {

// Checks the arithmetic of a canvas's view, along with picking, the display list, pending redraws
// and scroll bars, by driving GraphicCanvas_PBC directly. A view is an origin, the canvas point at
// the bottom left of the screen area, and a zoom in screen units per canvas unit. The expected
// numbers for zooming and scrolling follow from those two and the size passed to resized, so tests
// that depend on the visible area call resized first. Canvases are local to their tests, so no
// view, list or selection carries over from one to the next.
struct MappingCase {
    double zoom;
    Vector2 origin;
};

class CanvasMapping : public ::testing::TestWithParam<MappingCase> {};

// The screen position is (point - origin) * zoom: at zoom 2 with origin (-50, 25), the point (10,
// 20) lands on (120, -10), and screen2canvas has to undo that. The zooms are powers of two and the
// coordinates short binary fractions, so this arithmetic does not round; a case with a zoom such
// as 0.3 could fail the equality checks through rounding alone.
TEST_P(CanvasMapping, PointMapsToScreenAndBackExactlyWithYUpward) {
    GraphicCanvas_PBC canvas;
    canvas.resized(Vector2(400, 300));
    canvas.set_zoom(GetParam().origin.x, GetParam().origin.y, GetParam().zoom, false);
    for (const Vector2& p :
         {Vector2(0, 0), Vector2(10, 20), Vector2(-37.5, 81.25), Vector2(3, -7)}) {
        Vector2 s = canvas.canvas2screen(p);
        EXPECT_EQ(canvas.screen2canvas(s), p);
        EXPECT_EQ(s, (p - GetParam().origin) * GetParam().zoom);
    }
    // A point higher on the canvas is higher on the screen.
    EXPECT_GT(canvas.canvas2screen(Vector2(5, 10)).y, canvas.canvas2screen(Vector2(5, 9)).y);
    // The visible area is the screen area seen through the view.
    KRVRectangle area = canvas.inq_area();
    EXPECT_EQ(area.inq_bottom_left(), GetParam().origin);
    // The visible size shrinks as the zoom grows: 400 by 300 screen units show 200 by 150 canvas
    // units at zoom 2, and 800 by 600 at zoom 0.5.
    EXPECT_DOUBLE_EQ(area.inq_width(), 400 / GetParam().zoom);
    EXPECT_DOUBLE_EQ(area.inq_height(), 300 / GetParam().zoom);
}

INSTANTIATE_TEST_SUITE_P(Zooms, CanvasMapping,
                         ::testing::Values(MappingCase{1, Vector2(0, 0)},
                                           MappingCase{2, Vector2(-50, 25)},
                                           MappingCase{0.5, Vector2(100, -40)}),
                         [](const ::testing::TestParamInfo<MappingCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so 0.5 cannot be printed as it is. Names must also be
                             // unique: a fourth zoom needs its own branch here, or it becomes a
                             // second ZoomHalf.
                             return info.param.zoom == 1   ? std::string("Zoom1")
                                    : info.param.zoom == 2 ? std::string("Zoom2")
                                                           : std::string("ZoomHalf");
                         });

TEST(CanvasZoom, StackReturnsToEachPushedViewInTurn) {
    GraphicCanvas_PBC canvas;
    canvas.resized(Vector2(200, 200));
    canvas.set_zoom(10, 20, 1, false);
    // The last argument decides whether the view being left is pushed. Here (10, 20) at zoom 1
    // goes on the stack, while the call before pushed nothing.
    canvas.set_zoom(30, 40, 2, true);
    // The factor multiplies the current zoom, 2 * 2 = 4. Before the call, (50, 50) is drawn at
    // ((50 - 30) * 2, (50 - 40) * 2) = (40, 20); to keep it there the origin has to move to (40,
    // 45).
    canvas.zoom_about(Vector2(50, 50), 2, true);
    EXPECT_EQ(canvas.inq_zoom_stack_depth(), 2);
    EXPECT_DOUBLE_EQ(canvas.inq_zoom(), 4);
    // The centre of a zoom keeps its place on screen.
    EXPECT_EQ(canvas.canvas2screen(Vector2(50, 50)), Vector2(40, 20));
    ASSERT_TRUE(canvas.unzoom());
    EXPECT_EQ(canvas.inq_zoom_xy(), Vector2(30, 40));
    EXPECT_DOUBLE_EQ(canvas.inq_zoom(), 2);
    ASSERT_TRUE(canvas.unzoom());
    EXPECT_EQ(canvas.inq_zoom_xy(), Vector2(10, 20));
    // Both pushed views are used up by now, so unzoom reports false and the view stays at (10,
    // 20), zoom 1.
    EXPECT_FALSE(canvas.unzoom());
    // Zooming out with an empty stack halves the zoom about the centre.
    Vector2 centre = canvas.inq_area().inq_centre();
    // At zoom 1 the 200 by 200 area is centred on (110, 120). Halving the zoom shows 400 by 400
    // units, so the origin must move to (-90, -80) to hold that centre.
    canvas.cmd_zoomout();
    EXPECT_DOUBLE_EQ(canvas.inq_zoom(), 0.5);
    EXPECT_EQ(canvas.inq_area().inq_centre(), centre);
}

TEST(CanvasZoom, NoStackZoomKeepsOriginAndClearZoomRestoresItsView) {
    GraphicCanvas_PBC canvas;
    canvas.resized(Vector2(100, 100));
    canvas.set_zoom_xy(5, 6);
    canvas.set_zoom_no_stack(3);
    EXPECT_EQ(canvas.inq_zoom_xy(), Vector2(5, 6));
    EXPECT_EQ(canvas.inq_zoom_stack_depth(), 0);
    // This only stores the view that cmd_clearzoom will go to. The set_zoom after it moves
    // elsewhere and pushes an entry, so the checks below show both that the stored view is
    // restored and that the stack is emptied.
    canvas.set_zoom_for_cmd_clearzoom(-50, -50, 0.5);
    canvas.set_zoom(1, 1, 8, true);
    canvas.cmd_clearzoom();
    EXPECT_EQ(canvas.inq_zoom_xy(), Vector2(-50, -50));
    EXPECT_DOUBLE_EQ(canvas.inq_zoom(), 0.5);
    EXPECT_EQ(canvas.inq_zoom_stack_depth(), 0);
}

TEST(CanvasZoom, FittingARectangleCentresItAndKeepsItsProportions) {
    GraphicCanvas_PBC canvas;
    canvas.resized(Vector2(400, 200));
    // The width alone would allow 400 / 100 = 4 and the height 200 / 100 = 2; the smaller one is
    // taken so that the whole rectangle fits. The view left behind is pushed, hence the depth of
    // 1.
    canvas.zoom_to_canvas_rect(KRVRectangle(Vector2(0, 0), Vector2(100, 100)), 1);
    EXPECT_DOUBLE_EQ(canvas.inq_zoom(), 2);
    EXPECT_EQ(canvas.inq_area().inq_centre(), Vector2(50, 50));
    EXPECT_EQ(canvas.inq_zoom_stack_depth(), 1);
    // Nonsense zooms are refused or held to the limits.
    canvas.set_zoom_no_stack(0);
    EXPECT_DOUBLE_EQ(canvas.inq_zoom(), 2);
    canvas.set_zoom_no_stack(1e9);
    EXPECT_DOUBLE_EQ(canvas.inq_zoom(), canvas.inq_max_zoom());
}

// The radius is given in screen units, so it is divided by the zoom before squaring: (4 / 2)^2 = 4
// at zoom 2 and (4 / 0.5)^2 = 64 at zoom 0.5. Picking thus feels the same on screen at any zoom.
TEST(CanvasPicking, SelectionDistanceIsThePickRadiusSquaredInCanvasUnits) {
    GraphicCanvas_PBC canvas;
    canvas.set_pick_radius(4);
    canvas.set_zoom_no_stack(2);
    EXPECT_DOUBLE_EQ(canvas.inq_selection_distance2(), 4.0);
    canvas.set_zoom_no_stack(0.5);
    EXPECT_DOUBLE_EQ(canvas.inq_selection_distance2(), 64.0);
}

// Distances are squared throughout, so the limit is 10 * 10 = 100. Of 50, -1, 9 and 101 the pick
// takes 9, and once that graphic is removed, 50. The two left over are -1, which must not count as
// the smallest distance, and 101, just past the limit; the result is then null, with -1 stored as
// the distance.
TEST(CanvasPicking, NearestPickableGraphicWinsAndMinusOneIsNeverPicked) {
    GraphicCanvas_PBC canvas;
    canvas.set_pick_radius(10);  // 100 squared units at zoom 1
    BoundingBox b(Vector2(0, 0), Vector2(1, 1));
    auto* far = new FixedPickGraphic(50, b);
    auto* refuses = new FixedPickGraphic(-1, b);
    auto* near = new FixedPickGraphic(9, b);
    auto* beyond = new FixedPickGraphic(101, b);
    canvas.add_graphic(far);
    canvas.add_graphic(refuses);
    canvas.add_graphic(near);
    canvas.add_graphic(beyond);
    double d = 0;
    EXPECT_EQ(canvas.pick_graphic(Vector2(0, 0), 0, false, &d), near);
    EXPECT_DOUBLE_EQ(d, 9);
    canvas.remove_graphic(near);
    EXPECT_EQ(canvas.pick_graphic(Vector2(0, 0)), far);
    canvas.remove_graphic(far);
    EXPECT_EQ(canvas.pick_graphic(Vector2(0, 0), 0, false, &d), nullptr);
    EXPECT_DOUBLE_EQ(d, -1);
}

TEST(CanvasPicking, CyclicPickSkipsGraphicsAlreadyPickedThisCycle) {
    GraphicCanvas_PBC canvas;
    auto* lower = new BoxGraphic(Vector2(0, 0), Vector2(10, 10));
    auto* upper = new BoxGraphic(Vector2(0, 0), Vector2(10, 10));
    canvas.add_graphic(lower);
    canvas.add_graphic(upper);
    DisplayGraphic* first = canvas.pick_graphic(Vector2(5, 5), 0, true);
    EXPECT_EQ(first, upper);  // the one on top wins a tie
    // The test selects each graphic after picking it, and that is what the next cyclic pick passes
    // over. With both selected, the third pick finds nothing until new_cyclic_selection starts
    // another round.
    first->select(0);
    EXPECT_EQ(canvas.pick_graphic(Vector2(5, 5), 0, true), lower);
    lower->select(0);
    EXPECT_EQ(canvas.pick_graphic(Vector2(5, 5), 0, true), nullptr);
    canvas.new_cyclic_selection();
    EXPECT_EQ(canvas.pick_graphic(Vector2(5, 5), 0, true), upper);
}

TEST(CanvasDisplayList, InsertionByPredicateAndRemovalKeepTheListLinked) {
    GraphicCanvas_PBC canvas;
    auto* a = new BoxGraphic(Vector2(0, 0), Vector2(1, 1));
    auto* b = new BoxGraphic(Vector2(0, 0), Vector2(1, 1));
    auto* c = new BoxGraphic(Vector2(0, 0), Vector2(1, 1));
    canvas.add_graphic(a);
    canvas.add_graphic(c);
    // The new graphic goes directly after the one the predicate accepts, so b lands between a and
    // c although it is added last.
    canvas.add_graphic(b, [a](const DisplayGraphic* g) { return g == a; });
    ASSERT_EQ(canvas.inq_num_graphics(), 3);
    EXPECT_EQ(canvas.inq_first_graphic(), a);
    EXPECT_EQ(a->inq_next(), b);
    EXPECT_EQ(b->inq_next(), c);
    EXPECT_EQ(c->inq_prev(), b);
    // b is selected first so that its removal can be seen to clear the selection as well as the
    // links.
    b->select(0);
    // Passing false keeps the graphic alive: b is still read, added again and finally deleted by
    // the test.
    canvas.remove_graphic(b, false);
    EXPECT_EQ(a->inq_next(), c);
    EXPECT_TRUE(canvas.inq_selection().empty());
    EXPECT_EQ(b->inq_canvas(), nullptr);
    // A graphic deleted by its owner leaves the list it was on.
    canvas.add_graphic(b);
    delete b;
    EXPECT_EQ(canvas.inq_num_graphics(), 2);
    EXPECT_EQ(canvas.inq_last_graphic(), c);
}

TEST(CanvasSelection, UnselectAllUnselectsEveryGraphic) {
    GraphicCanvas_PBC canvas;
    auto* a = new BoxGraphic(Vector2(0, 0), Vector2(1, 1));
    auto* b = new BoxGraphic(Vector2(2, 2), Vector2(3, 3));
    canvas.add_graphic(a);
    canvas.add_graphic(b);
    a->select(0);
    b->select(0);
    EXPECT_EQ(canvas.inq_selection().size(), 2u);
    canvas.unselect_all();
    EXPECT_FALSE(a->is_selected());
    EXPECT_FALSE(b->is_selected());
    EXPECT_TRUE(canvas.inq_selection().empty());
}

TEST(CanvasRedraw, PendingAreasCollectAndRedrawAllOverridesThem) {
    GraphicCanvas_PBC canvas;
    // Drops whatever is already pending, so that the checks see only the requests made below.
    canvas.clear_pending_redraw();
    canvas.need_redraw(BoundingBox(Vector2(0, 0), Vector2(10, 10)));
    canvas.need_redraw(BoundingBox(Vector2(20, 5), Vector2(30, 8)));
    // The area is the one box around both requests, including the gap between x = 10 and x = 20
    // that neither asked for.
    EXPECT_EQ(canvas.inq_redraw_area(), BoundingBox(Vector2(0, 0), Vector2(30, 10)));
    EXPECT_FALSE(canvas.inq_redraw_all_pending());
    // A zero rectangle asks only for the tools' overlay.
    canvas.clear_pending_redraw();
    canvas.need_redraw(KRVRectangle());
    EXPECT_TRUE(canvas.inq_overlay_redraw_pending());
    EXPECT_TRUE(canvas.inq_redraw_area().is_empty());
    canvas.clear_pending_redraw();
    canvas.set_always_redraw_all(true);
    // Even a one-unit box now counts as a request for the whole canvas.
    canvas.need_redraw(BoundingBox(Vector2(0, 0), Vector2(1, 1)));
    EXPECT_TRUE(canvas.inq_redraw_all_pending());
    // The redraw controller paints (here: forgets, as nothing shows it).
    GraphicCanvasRedrawController::inq_redraw_controller()->redraw();
    EXPECT_FALSE(canvas.inq_needs_redraw());
}

// Stands in for real scroll bars by keeping the last proportion and position sent for each
// direction. Both pairs start at -1, so a bar that was never set differs from one set to 0.
class RecordingBars : public ScrollBarHost {
  public:
    void set_scroll_bar(bool horizontal, double proportion, double position) override {
        (horizontal ? h : v) = {proportion, position};
    }
    void enable_scroll_bar(bool, bool) override {}
    std::pair<double, double> h{-1, -1};
    std::pair<double, double> v{-1, -1};
};

TEST(CanvasScrolling, DelegateShowsAndMovesTheViewOverTheFrame) {
    GraphicCanvas_PBC canvas;
    canvas.resized(Vector2(100, 50));
    canvas.set_frame(KRVRectangle(Vector2(0, 0), Vector2(400, 250)));
    RecordingBars bars;
    canvas.set_scroll_delegate(new ScrollDelegate(&canvas, &bars, true, true));
    // The proportion is the visible part of the frame, 100 / 400 across and 50 / 250 up. The
    // position is the origin's share of the distance it can travel, 150 / (400 - 100) = 0.5
    // across.
    canvas.set_zoom_xy(150, 0);
    EXPECT_DOUBLE_EQ(bars.h.first, 0.25);
    EXPECT_DOUBLE_EQ(bars.h.second, 0.5);
    EXPECT_DOUBLE_EQ(bars.v.first, 0.2);
    EXPECT_DOUBLE_EQ(bars.v.second, 0.0);
    // The user drags the vertical slider to the top.
    canvas.inq_scroll_handler()->did_scroll(-1, 1.0);
    // A position of 1 puts the origin at the end of its travel, 250 - 50 = 200. The -1 for the
    // other direction leaves x at 150.
    EXPECT_EQ(canvas.inq_zoom_xy(), Vector2(150, 200));
    canvas.inq_scroll_handler()->did_scroll(0, -1);
    EXPECT_EQ(canvas.inq_zoom_xy(), Vector2(0, 200));
}

TEST(CanvasScrolling, MinusOneLeavesABarAsItIs) {
    RecordingBars bars;
    ScrollHandler handler(&bars, true, true);
    handler.set_scroll_bars(0.5, 0.25, 0.1, 0.9);
    // The order is horizontal size and position, then vertical size and position. Only the
    // horizontal position changes, and the host must still be told of it.
    handler.set_scroll_bars(-1, 0.75, -1, -1);
    EXPECT_DOUBLE_EQ(handler.inq_h_size(), 0.5);
    EXPECT_DOUBLE_EQ(handler.inq_h_pos(), 0.75);
    EXPECT_DOUBLE_EQ(handler.inq_v_size(), 0.1);
    EXPECT_DOUBLE_EQ(handler.inq_v_pos(), 0.9);
    EXPECT_DOUBLE_EQ(bars.h.second, 0.75);
}

}  // namespace

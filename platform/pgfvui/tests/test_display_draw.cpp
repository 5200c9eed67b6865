// DisplayDraw: geometry, borrowing, display time and renders.
#include <gtest/gtest.h>

#include <memory>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"
#include "platform/pgfvui/ZtfcRect.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"

namespace {

using DisplayDrawTest = CanvasStoreTest;

// Gives a drawing without a line, for tests where just the size and place of the drawing matter.
bool no_line(int, int) {
    return false;
}

TEST_F(DisplayDrawTest, PixelsAndCanvasPointsConvertBothWaysAtAnyCanvasZoom) {
    // 300 dpi: 5 pixels per field unit.
    const int id = store_drawing(600, 300, 300.0, Vector2(-120, -90), no_line);
    ZtCanvas_PBC canvas;
    canvas.resized(Vector2(400, 300));
    auto* dd = new DisplayDraw(id, KRVRectangle(), nullptr, false);
    canvas.add_graphic(dd);
    // With an empty rectangle passed in, the frame comes from the drawing itself: 600 / 5 = 120
    // wide and 300 / 5 = 60 high from its offset, so it spans (-120, -90) to (0, -30).
    EXPECT_EQ(dd->inq_frame(), KRVRectangle(Vector2(-120, -90), 120, 60));
    EXPECT_EQ(inq_ztfc_rect(id), dd->inq_frame());
    EXPECT_TRUE(inq_ztfc_rect(-1).is_empty());
    // The second row traced: -120 + 300 / 5 = -60 and -90 + 150 / 5 = -60.
    const struct {
        IntVector2 px;
        Vector2 canvas;
    } cases[] = {{IntVector2(0, 0), Vector2(-120, -90)}, {IntVector2(300, 150), Vector2(-60, -60)}};
    // Neither direction may depend on the canvas zoom or its origin, so the same table has to hold
    // at both zooms. A drawing pixel is 0.2 units wide, which is why 0.19 further on still falls
    // in it.
    for (double zoom : {1.0, 2.0}) {
        canvas.set_zoom(Zoom2(ScaleVector2(zoom), Vector2(-150, -100)));
        for (const auto& c : cases) {
            EXPECT_EQ(dd->draw2canvas(c.px), c.canvas) << zoom;
            EXPECT_EQ(dd->canvas2draw(c.canvas), c.px) << zoom;
            // A point inside the pixel belongs to it.
            EXPECT_EQ(dd->canvas2draw(c.canvas + Vector2(0.19, 0.19)), c.px) << zoom;
            // A value no lookup here can return, so a match shows that the pixel was really
            // written.
            IntVector2 px(-7, -7);
            EXPECT_EQ(canvas.canvas2displaydraw(c.canvas, &px), dd) << zoom;
            EXPECT_EQ(px, c.px) << zoom;
        }
        const Zoom2 d2c = dd->inq_zoom_d2c();
        EXPECT_EQ(d2c.zoom(Vector2(300, 150)), Vector2(-60, -60));
        EXPECT_EQ(d2c.unzoom(Vector2(-120, -90)), Vector2(0, 0));
    }
    // For boxes the upper corner converts as a point does, so the pixel rectangle ends at (300,
    // 150) and converts back to the same canvas box.
    EXPECT_EQ(dd->canvas2draw(BoundingBox(Vector2(-120, -90), Vector2(-60, -60))),
              IntRect(IntVector2(0, 0), IntVector2(300, 150)));
    EXPECT_EQ(dd->draw2canvas(IntRect(IntVector2(0, 0), IntVector2(300, 150))),
              KRVRectangle(Vector2(-120, -90), Vector2(-60, -60)));

    // Outside every drawing: null, and the pixel left alone.
    IntVector2 px(-7, -7);
    // The frame ends at x = 0 and starts at x = -120, so these two points lie just past its right
    // and left edges while their y is within it.
    EXPECT_EQ(canvas.canvas2displaydraw(Vector2(0.5, -60), &px), nullptr);
    EXPECT_EQ(canvas.canvas2displaydraw(Vector2(-120.01, -60), &px), nullptr);
    EXPECT_EQ(px, IntVector2(-7, -7));
    IntRect r;
    EXPECT_EQ(canvas.canvas2displaydraw(BoundingBox(Vector2(10, 10), Vector2(20, 20)), &r),
              nullptr);
    // Overlap is enough for a box to find the drawing, and the result is cut to it. The lower
    // corner is (-70 + 120) * 5 = 250 and (-70 + 90) * 5 = 100; the upper one stops at the
    // drawing's 600 x 300.
    EXPECT_EQ(canvas.canvas2displaydraw(BoundingBox(Vector2(-70, -70), Vector2(20, 20)), &r), dd);
    EXPECT_EQ(r, IntRect(IntVector2(250, 100), IntVector2(600, 300)));
}

TEST_F(DisplayDrawTest, AnIdTheStoreDoesNotHaveDrawsNothingAndHasEmptyBounds) {
    for (int id : {-1, 999999}) {
        ZtCanvas_PBC canvas;
        // A proper 10 x 10 frame is given, and the points asked about lie inside it, so the misses
        // below come from the id alone.
        auto* dd = new DisplayDraw(id, KRVRectangle(Vector2(0, 0), 10, 10), nullptr, false);
        canvas.add_graphic(dd);
        EXPECT_FALSE(dd->inq_is_valid());
        EXPECT_TRUE(dd->inq_bounds().is_empty());
        EXPECT_TRUE(dd->inq_c_actual_drawing_bounds().is_empty());
        EXPECT_FALSE(dd->canvasindraw(Vector2(1, 1)));
        EXPECT_EQ(dd->inq_draw4read(), nullptr);
        RecordingPainter painter;
        // The whole display path has to cope with the graphic: it paints without an image and
        // without failing.
        canvas.display(painter, canvas.inq_area());
        EXPECT_EQ(painter.count(RecordingPainter::Image), 0);
        EXPECT_EQ(canvas.canvas2displaydraw(Vector2(1, 1), nullptr), nullptr);
    }
}

// The background and the first drawing show the same stored drawing, so the lookups must tell them
// apart by the graphic and its background flag, not by the id or the frame. The extra drawing
// covers (30, 30) to (90, 90), so (40, 40) lies in all three graphics and (10, 10) lies outside
// the extra one.
TEST_F(DisplayDrawTest, ExtraDrawingsHideAndBackgroundsAreFoundApart) {
    const int a = store_drawing(60, 60, 60.0, Vector2(0, 0), no_line);
    const int b = store_drawing(60, 60, 60.0, Vector2(0, 0), no_line);
    ZtCanvas_PBC canvas;
    auto* bg = new DisplayDraw(a, KRVRectangle(), nullptr, true);
    auto* first = new DisplayDraw(a, KRVRectangle(), nullptr, false);
    auto* extra = new DisplayDraw(b, KRVRectangle(Vector2(30, 30), 60, 60), nullptr, false);
    canvas.add_graphic(bg);
    canvas.add_graphic(first);
    canvas.add_graphic(extra);
    EXPECT_TRUE(canvas.background_exists());
    // This query does not skip backgrounds: it gives the graphic that was added first.
    EXPECT_EQ(canvas.inq_first_displaydraw(), bg);
    // The topmost drawing that holds the point; the background apart.
    EXPECT_EQ(canvas.canvas2displaydraw(Vector2(40, 40), nullptr), extra);
    EXPECT_EQ(canvas.canvas2displaydraw(Vector2(10, 10), nullptr), first);
    IntVector2 px;
    EXPECT_EQ(canvas.canvas2bgdisplaydraw(Vector2(10, 20), &px), bg);
    EXPECT_EQ(px, IntVector2(10, 20));
    // Hiding the extra drawing must also take it out of the point lookup, so the drawing beneath
    // answers until it is shown again.
    canvas.set_display_extra_drawings(false);
    EXPECT_FALSE(extra->is_visible());
    EXPECT_EQ(canvas.canvas2displaydraw(Vector2(40, 40), nullptr), first);
    canvas.set_display_extra_drawings(true);
    EXPECT_EQ(canvas.canvas2displaydraw(Vector2(40, 40), nullptr), extra);
    canvas.clear();
    EXPECT_EQ(canvas.inq_num_graphics(), 0);
    EXPECT_FALSE(canvas.background_exists());
}

}  // namespace

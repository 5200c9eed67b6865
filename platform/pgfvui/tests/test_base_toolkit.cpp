// ZtBaseToolkit: the zoom and pan keys and taking the current colour from
// the canvas.
#include <gtest/gtest.h>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/DefPalTemplate.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/ZtBaseToolkit.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"

namespace {

// The ring is one pixel wide with corners at (2, 2) and (17, 17), so (10, 10) lies well inside it,
// 8 pixels from the left side.
bool ring20(int x, int y) {
    const bool in = x >= 2 && x <= 17 && y >= 2 && y <= 17;
    return in && (x == 2 || x == 17 || y == 2 || y == 17);
}

class BaseToolkit : public CanvasStoreTest {
  protected:
    void SetUp() override {
        CanvasStoreTest::SetUp();
        canvas.resized(Vector2(200, 100));
        // The toolkit reaches the canvas through this pointer, so it is set before a test sends a
        // key and taken away again before the canvas is emptied.
        toolkit.set_canvas(&canvas);
        // 60 dpi at the origin: canvas units are drawing pixels.
        id = store_drawing(20, 20, 60.0, Vector2(0, 0), ring20);
        canvas.add_graphic(new DisplayDraw(id, KRVRectangle(), nullptr, false));
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp. The canvas and toolkit members outlive TearDown,
        // so the graphic that refers to the stored drawing has to be removed here, before the base
        // class finishes.
        toolkit.set_canvas(nullptr);
        canvas.clear();
        CanvasStoreTest::TearDown();
    }
    bool key(int code, int modifiers = 0) {
        KRVKeyEvent e(code, modifiers);
        return toolkit.handle_keydown(&e);
    }
    // Paints the region under pixel (10, 10) of layer 0, the inside of the ring. The borrow ends
    // with the function, so the drawing is back in the store before the test goes on.
    void fill_inside(int system_colour) {
        DrawingBorrow d(id);
        DrawRegionLColourMap m(d->inq_templates_used());
        m.create_specific_region(d->inq_layers()->inq_layer(0)->label_at(10, 10), IntRect(),
                                 TemplateColour(SysPalTemplate::inq_syspal_template(),
                                                static_cast<uint8_t>(system_colour)));
        d->fill(0, m);
    }
    ZtCanvas_PBC canvas;
    ZtBaseToolkit toolkit;
    int id = -1;
};

TEST_F(BaseToolkit, ZoomKeysDoubleAndHalveWithinTheLimitsAndSetThePickGuard) {
    canvas.set_zoom(Zoom2(ScaleVector2(1.0), Vector2(0, 0)));
    // Two different positions are set so that the second counts as a pointer move. The guard is
    // then known to be off, and finding it on after the key shows that the key set it.
    canvas.set_c_current_mouse_pos(Vector2(50, 50));
    canvas.set_c_current_mouse_pos(Vector2(50, 60));  // pointer moved: no guard
    ASSERT_FALSE(canvas.inq_pick_guard());
    EXPECT_TRUE(key(KRVKeyEvent::KeyZoomIn));
    EXPECT_EQ(canvas.inq_zoom().x, 2.0);
    EXPECT_TRUE(canvas.inq_pick_guard());
    // The pointer's canvas point stays where it was.
    EXPECT_EQ(canvas.canvas2screen(Vector2(50, 60)), Vector2(50, 60));
    // From 2.0, ten more doublings would give 2048, so the presses overshoot any smaller limit.
    // The twenty halvings after them cover a factor of about a million and overshoot the lower
    // limit in the same way.
    for (int i = 0; i < 10; ++i) {
        key(KRVKeyEvent::KeyZoomIn);
    }
    EXPECT_EQ(canvas.inq_zoom().x, ZTCAN_MAX_ZOOM_IN);
    for (int i = 0; i < 20; ++i) {
        key(KRVKeyEvent::KeyZoomOut);
    }
    EXPECT_EQ(canvas.inq_zoom().x, ZTCAN_MAX_ZOOM_OUT);
}

TEST_F(BaseToolkit, ArrowKeysPanAndHomeFitsTheDrawing) {
    canvas.set_zoom(Zoom2(ScaleVector2(1.0), Vector2(0, 0)));
    const struct {
        int key;
        int modifiers;
        // A plain arrow pans by an eighth of the 200 x 100 canvas at zoom 1: 200 / 8 = 25 across
        // and 100 / 8 = 12.5 up. With modifier 1 the step is half the canvas, 100 / 2 = 50.
        Vector2 moved;
    } cases[] = {{KRVKeyEvent::KeyRight, 0, Vector2(25, 0)},
                 {KRVKeyEvent::KeyLeft, 0, Vector2(-25, 0)},
                 {KRVKeyEvent::KeyUp, 0, Vector2(0, 12.5)},
                 {KRVKeyEvent::KeyDown, 1, Vector2(0, -50)}};
    for (const auto& c : cases) {
        // The pans add up from case to case, so the move is measured from the position just before
        // the key.
        const Vector2 before = canvas.inq_zoom_xy();
        EXPECT_TRUE(key(c.key, c.modifiers));
        EXPECT_EQ(canvas.inq_zoom_xy() - before, c.moved) << c.key;
    }
    EXPECT_TRUE(key(KRVKeyEvent::KeyHome));
    // The width would allow 200 / 20 = 10, but the height allows 100 / 20 = 5, and the smaller one
    // fits the whole drawing.
    EXPECT_EQ(canvas.inq_zoom().x, 5.0);  // 20 units into 100 pixels
    EXPECT_FALSE(key(KRVKeyEvent::KeyA));
}

TEST_F(BaseToolkit, SetCurrentColourTakesPaintOrTheNearbyLinesInk) {
    fill_inside(1);
    const TemplateColour clear(SysPalTemplate::inq_syspal_template(), 1);
    const TemplateColour ink(DefPalTemplate::inq_defpal_template(), 255);
    const struct {
        // The rows move along y = 10.5, where the nearest line is the ring's left side. They pin
        // the reach of a line to exactly 2 pixels: x = 4.5 is in pixel 4 and takes the ink, x =
        // 5.5 is in pixel 5 and takes the paint.
        Vector2 at;
        TemplateColour expected;
    } cases[] = {
        {Vector2(10.5, 10.5), clear},  // inside, far from the ring
        {Vector2(4.5, 10.5), ink},     // 2 pixels from the ring at x = 2
        {Vector2(5.5, 10.5), clear},   // 3 pixels away
        {Vector2(2.5, 10.5), ink},     // on the ring
    };
    for (const auto& c : cases) {
        // A default colour is put back first, so a match below proves that this pick set the
        // colour and not the one before.
        canvas.set_current_lcolour(TemplateColour());
        EXPECT_TRUE(toolkit.set_current_lcolour(c.at)) << c.at.x;
        EXPECT_EQ(canvas.inq_current_lcolour(), c.expected) << c.at.x;
        EXPECT_EQ(CurrLColManager::inq_sysmanager()->inq_currlcol(), c.expected) << c.at.x;
    }
    // Off every drawing, and over a colour that is not legitimate: nothing
    // changes.
    EXPECT_FALSE(toolkit.set_current_lcolour(Vector2(50, 50)));
    EXPECT_EQ(canvas.inq_current_lcolour(), ink);
    fill_inside(3);
    ASSERT_FALSE(toolkit.colour_at(Vector2(10.5, 10.5)).is_legitimate());
    EXPECT_FALSE(toolkit.set_current_lcolour(Vector2(10.5, 10.5)));
    EXPECT_EQ(canvas.inq_current_lcolour(), ink);
    EXPECT_EQ(CurrLColManager::inq_sysmanager()->inq_currlcol(), ink);
}

}  // namespace

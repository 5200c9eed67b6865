// The painting window's interface towards the application: one window made
// on first use, controls passed to borrowed callbacks, the canvas's shared
// background colour and its background image.

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "platform/rasterkit/KRVPixmap.h"
#include "zteditdrawui/tools/DisplayBackgroundPixmap.h"
#include "zteditdrawui/tools/DrawDescCallback.h"
#include "zteditdrawui/tools/JogCallback.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"
#include "zteditdrawui/tools/tests/PaintingTestBasics.h"

namespace {

// Both recorders append each call in arrival order, so comparing one whole vector checks what was
// passed on, in what order, and that nothing extra came through.
class PaintingContractRecordingJog : public JogCallback {
  public:
    std::vector<std::string> calls;
    void jog_fwd() override { calls.push_back("fwd"); }
    void jog_bwd() override { calls.push_back("bwd"); }
    void jog_stop() override { calls.push_back("stop"); }
    // The speed goes into the same list as the other calls, for example as "speed 12", so its
    // place among them is checked too.
    void set_jog_speed(int fps) override { calls.push_back("speed " + std::to_string(fps)); }
};

class RecordingDesc : public DrawDescCallback {
  public:
    std::vector<std::string> texts;
    void set_draw_desc(const KRVString& d) override { texts.push_back(d.c_str()); }
};

}  // namespace

TEST(PaintingContract, OneWindowPassingItsControlsToBorrowedCallbacks) {
    tools_qt_app();
    // Start from no window, whatever an earlier test left behind. inq_curr_window() only reports
    // the window and may return null, while inq_window() makes it on first use and then returns
    // the same one.
    ZtDrawWindow::delete_window();
    EXPECT_EQ(ZtDrawWindow::inq_curr_window(), nullptr);
    ZtDrawWindow* window = ZtDrawWindow::inq_window();
    EXPECT_EQ(ZtDrawWindow::inq_window(), window);
    ASSERT_NE(window->inq_drawcanvas(), nullptr);
    EXPECT_EQ(ZtDrawCanvas::inq_curr_canvas(), window->inq_drawcanvas());
    EXPECT_EQ(window->inq_zt_canvas(), window->inq_drawcanvas());

    // Without callbacks the controls do nothing.
    window->jog_fwd();
    // This text is sent while no callback is set. The list expected below holds only "A-12", so an
    // early text is dropped and not delivered when a callback arrives later.
    window->set_draw_desc("A-1");
    PaintingContractRecordingJog jog;
    RecordingDesc desc;
    window->set_jog_callback(&jog);
    window->set_draw_desc_callback(&desc);
    window->jog_fwd();
    window->jog_bwd();
    // Of the speeds 12, 0 and -5 only the first may reach the callback, which is why the expected
    // list goes straight from "speed 12" to "stop".
    window->set_jog_speed(12);
    window->set_jog_speed(0);  // no period: ignored
    window->set_jog_speed(-5);
    window->jog_stop();
    window->set_draw_desc("A-12");
    EXPECT_EQ(jog.calls, (std::vector<std::string>{"fwd", "bwd", "speed 12", "stop"}));
    EXPECT_EQ(desc.texts, (std::vector<std::string>{"A-12"}));
    // The window holds plain pointers to the two local recorders and does not own them, so they
    // are taken back before the window is used further.
    window->set_jog_callback(nullptr);
    window->set_draw_desc_callback(nullptr);

    window->service_activated();
    EXPECT_TRUE(window->inq_is_visible());
    window->service_deactivated();
    // After deactivation the canvas has no drawing to work on, so the reg reset on the next line
    // must report false.
    EXPECT_EQ(window->inq_drawcanvas()->inq_displaydraw(), nullptr);
    EXPECT_FALSE(window->set_all_reg_to_ink(1));
    ZtDrawWindow::delete_window();
    // Deleting the window must clear both static pointers, the window's and that of the canvas
    // inside it.
    EXPECT_EQ(ZtDrawWindow::inq_curr_window(), nullptr);
    EXPECT_EQ(ZtDrawCanvas::inq_curr_canvas(), nullptr);
}

TEST(PaintingContract, StaticsReachEveryCanvas) {
    tools_qt_app();
    ZtDrawWindow::set_fixed_toolkit(true);
    EXPECT_TRUE(ZtDrawWindow::our_toolkit_is_fixed());
    ZtDrawWindow::set_fixed_toolkit(false);
    EXPECT_FALSE(ZtDrawWindow::inq_fixed_toolkit());
    // One canvas is made before the colour is set and one after: the first shows that a change
    // reaches existing canvases, the second that new ones start with it.
    ZtDrawCanvas early;
    ZtDrawCanvas::set_background_colour(KRVColour(0.2, 0.4, 0.6));
    ZtDrawCanvas late;
    EXPECT_EQ(ZtDrawCanvas::inq_background_colour(), KRVColour(0.2, 0.4, 0.6));
    EXPECT_EQ(early.inq_clear_colour(), KRVColour(0.2, 0.4, 0.6));
    EXPECT_EQ(late.inq_clear_colour(), KRVColour(0.2, 0.4, 0.6));
    // The canvas made last is the current one.
    EXPECT_EQ(ZtDrawCanvas::inq_curr_canvas(), &late);
    EXPECT_FALSE(late.apply_edits());
    // The colour is static and outlives both canvases, so it is set again here to keep this test's
    // colour out of later tests in the same process.
    ZtDrawCanvas::set_background_colour(KRVColour(0.833));
}

TEST(PaintingContract, BackgroundImageCoversItsAreaKeepingItsAspect) {
    struct Case {
        const char* name;
        int width, height;
        KRVRectangle area;
        KRVRectangle placed;  // empty: nothing shown
    };
    // The scale is the larger of the two ratios of area to image, and the overlap is split evenly.
    // For 50 x 100 in 300 x 100 the ratios are 6 and 1, so the picture becomes 300 x 600 and its
    // bottom is 10 - (600 - 100) / 2 = -240. For 200 x 100 in 100 x 100 the ratios are 0.5 and 1,
    // so the size stays and the left edge is -50.
    const std::vector<Case> cases = {
        // The picture covers the area, overlapping it on one axis.
        {"wide image in a square", 200, 100, KRVRectangle(Vector2(0, 0), 100, 100),
         KRVRectangle(Vector2(-50, 0), 200, 100)},
        {"tall image in a wide area", 50, 100, KRVRectangle(Vector2(10, 10), 300, 100),
         KRVRectangle(Vector2(10, -240), 300, 600)},
        {"same aspect", 20, 10, KRVRectangle(Vector2(5, 5), 40, 20),
         KRVRectangle(Vector2(5, 5), 40, 20)},
        {"no pixels", 0, 0, KRVRectangle(Vector2(0, 0), 100, 100), KRVRectangle()},
        {"empty area", 10, 10, KRVRectangle(), KRVRectangle()},
    };
    for (const Case& c : cases) {
        auto pixmap = std::make_unique<KRVPixmap>(c.width, c.height, 2);
        DisplayBackgroundPixmap background(std::move(pixmap), c.area);
        // Whether anything is placed is compared for each case, the edges only where a picture is
        // expected.
        EXPECT_EQ(background.inq_placement().is_empty(), c.placed.is_empty()) << c.name;
        if (!c.placed.is_empty()) {
            EXPECT_DOUBLE_EQ(background.inq_placement().inq_left(), c.placed.inq_left()) << c.name;
            EXPECT_DOUBLE_EQ(background.inq_placement().inq_bottom(), c.placed.inq_bottom())
                << c.name;
            EXPECT_DOUBLE_EQ(background.inq_placement().inq_width(), c.placed.inq_width())
                << c.name;
            EXPECT_DOUBLE_EQ(background.inq_placement().inq_height(), c.placed.inq_height())
                << c.name;
        }
        EXPECT_FALSE(background.inq_locked_to_window()) << c.name;
    }
}

TEST(PaintingContract, CanvasOwnsItsBackgroundImage) {
    tools_qt_app();
    ZtDrawCanvas canvas;
    EXPECT_FALSE(canvas.inq_non_place_paint_background_installed());
    // The canvas takes over this raw pointer, so the test never deletes it and does not touch it
    // after the null below has removed it from the canvas.
    auto* background = new DisplayBackgroundPixmap(std::make_unique<KRVPixmap>(20, 10, 2),
                                                   KRVRectangle(Vector2(0, 0), 40, 40));
    canvas.set_non_place_paint_background(background);
    EXPECT_TRUE(canvas.inq_non_place_paint_background_installed());
    EXPECT_EQ(canvas.inq_background(), background);
    background->set_locked_to_window(true);
    EXPECT_TRUE(background->inq_follows_view());
    canvas.set_non_place_paint_background(nullptr);
    EXPECT_FALSE(canvas.inq_non_place_paint_background_installed());
}

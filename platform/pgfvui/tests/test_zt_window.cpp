// ZtWindow: a drawing shown in its MDI frame, grabbed to a PNG, the close
// box and the dialog-bar slots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <cstdlib>
#include <filesystem>

#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "platform/pgfvui/ZtCanvas_qt.h"
#include "platform/pgfvui/ZtWindow_qt.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// Returns the process's one QApplication, making it on first use. Qt allows a single application
// object, so an instance made elsewhere is used if there is one.
QApplication* test_app() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return app;
    }
    // QApplication keeps references to argc and argv, so these are static and outlive it.
    static int argc = 1;
    static char name[] = "pgfvui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// 80 x 60 at 60 dpi: a black frame two pixels wide around a square, the
// square painted black, the rest unpainted (white).
bool framed_square(int x, int y) {
    // The outer square covers columns 20 to 59 and rows 10 to 49, the inner one columns 22 to 57
    // and rows 12 to 47. Their difference is the two-pixel frame: (21, 30) is in it and (22, 30)
    // is not.
    const bool in = x >= 20 && x < 60 && y >= 10 && y < 50;
    const bool inner = x >= 22 && x < 58 && y >= 12 && y < 48;
    return in && !inner;
}

class ZtWindowTest : public CanvasStoreTest {
  protected:
    void SetUp() override {
        // The application has to exist before a test makes its first widget, since Qt aborts on a
        // QWidget built without one.
        test_app();
        CanvasStoreTest::SetUp();
    }
};

TEST_F(ZtWindowTest, AWindowWithADrawingGrabsItsPixelsOnScreen) {
    const int id = store_drawing(80, 60, 60.0, Vector2(0, 0), framed_square);
    {
        // The inner block ends the borrow before the window is asked to show the same drawing.
        DrawingBorrow d(id);
        DrawRegionLColourMap m(d->inq_templates_used());
        // The label under (40, 30), the middle of the square, names the region to paint; the pixel
        // checks below expect system colour 2 to come out black.
        m.create_specific_region(d->inq_layers()->inq_layer(0)->label_at(40, 30), IntRect(),
                                 TemplateColour(SysPalTemplate::inq_syspal_template(), 2));
        ASSERT_TRUE(d->fill(0, m));
    }
    ZtWindow window;
    MFCZtWindow* frame = window.create_frame("Drawing", KRVRectangle(Vector2(0, 0), 400, 320));
    ASSERT_NE(frame, nullptr);
    DisplayDraw* shown = window.show_drawing(id, nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(window.inq_drawing_id(), id);
    EXPECT_EQ(window.show_drawing(424242, nullptr), nullptr);  // unknown: nothing changes
    EXPECT_EQ(window.inq_drawing_id(), id);
    // Lets pending show, layout and resize events run, so that the grabs see the window at its
    // final size.
    QApplication::processEvents();

    const QImage whole = frame->grab().toImage();
    ASSERT_FALSE(whole.isNull());
    EXPECT_GT(whole.width(), 100);
    const QImage canvas = window.grab_canvas();
    ASSERT_FALSE(canvas.isNull());
    ScratchFolder dir;
    const std::string path = dir / "ztwindow.png";
    ASSERT_TRUE(whole.save(QString::fromStdString(path), "PNG"));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    // Keeps a copy for a person to look at when the variable is set. The result of save is
    // ignored, so an unwritable folder does not fail the test.
    if (const char* keep = std::getenv("PGFVUI_SCREENSHOT_DIR")) {
        whole.save(QString::fromStdString(std::string(keep) + "/ztwindow.png"), "PNG");
    }

    // The drawing is fitted to the view: its centre (the painted square)
    // is black, a point between the frame and the edge white.
    ZtCanvas_PBC* c = window.inq_zt_canvas();
    // Reads the grabbed image at a drawing point. Screen y counts up from the bottom while QImage
    // rows count down from the top, hence the flip: in an image 200 high, y = 0 is row 199.
    auto at = [&](const Vector2& p) {
        const Vector2 s = c->canvas2screen(p);
        return canvas.pixelColor(static_cast<int>(s.x),
                                 canvas.height() - 1 - static_cast<int>(s.y));
    };
    EXPECT_EQ(at(Vector2(40, 30)), QColor(0, 0, 0));
    EXPECT_EQ(at(Vector2(10, 30)), QColor(255, 255, 255));
    EXPECT_EQ(at(Vector2(20.5, 30)), QColor(0, 0, 0));  // the frame line
    // Line test mode shows no paint: the square's inside shows the canvas.
    c->set_display_mode(9);
    // A new grab is needed because the lambda above reads the image taken before the mode changed.
    const QImage lines = window.grab_canvas();
    const Vector2 s = c->canvas2screen(Vector2(40, 30));
    EXPECT_EQ(lines.pixelColor(static_cast<int>(s.x), lines.height() - 1 - static_cast<int>(s.y)),
              QColor(255, 255, 255));
}

TEST_F(ZtWindowTest, OffscreenRendersOfTheTwoPixelDrawingInModesSixThreeAndNine) {
    // Pixel 0 a black line, pixel 1 paper; 20 screen pixels per drawing
    // pixel, on a green canvas so that what is transparent shows.
    const int id = store_drawing(2, 1, 60.0, Vector2(0, 0), [](int x, int) { return x == 0; });
    ZtCanvas canvas;
    // Two drawing pixels by one at zoom 20 fill these 40 x 20 screen pixels exactly.
    canvas.resized(Vector2(40, 20));
    canvas.set_clear_colour(KRVColour(0, 1, 0));
    canvas.set_zoom(Zoom2(ScaleVector2(20.0), Vector2(0, 0)));
    canvas.add_graphic(new DisplayDraw(id, KRVRectangle(), nullptr, false));
    // Repaints the region of pixel 1. The cases share one drawing, so this has to run before each
    // render to replace the previous case's colour.
    auto paint_paper = [&](int system_colour) {
        DrawingBorrow d(id);
        DrawRegionLColourMap m(d->inq_templates_used());
        m.create_specific_region(d->inq_layers()->inq_layer(0)->label_at(1, 0), IntRect(),
                                 TemplateColour(SysPalTemplate::inq_syspal_template(),
                                                static_cast<uint8_t>(system_colour)));
        d->fill(0, m);
    };
    const QColor black(0, 0, 0), white(255, 255, 255), green(0, 255, 0);
    const struct {
        int paper_colour;
        int mode;
        QColor paper;
    } cases[] = {
        {1, 6, white},  // clear over white in paint mode
        {1, 3, green},  // clear is transparent in final
        {2, 3, black},
        {2, 9, green},  // line test shows no paint
        {0, 8, QColor(255, 128, 0)},
    };
    for (const auto& c : cases) {
        paint_paper(c.paper_colour);
        canvas.set_display_mode(c.mode);
        const QImage shown = GraphicCanvas::render_visible(&canvas);
        ASSERT_EQ(shown.width(), 40);
        // Pixel 0 covers columns 0 to 19 and pixel 1 columns 20 to 39. Sampling at 10 and 30 stays
        // in the middle of each, clear of smoothing at their common edge.
        EXPECT_EQ(shown.pixelColor(10, 10), black) << "mode " << c.mode;
        EXPECT_EQ(shown.pixelColor(30, 10), c.paper) << "mode " << c.mode;
    }
}

TEST_F(ZtWindowTest, TheCloseBoxHidesAndBarsStackInSlotOrder) {
    ZtWindow window;
    MFCZtWindow* frame = window.create_frame("Drawing", KRVRectangle(Vector2(0, 0), 300, 200));
    QApplication::processEvents();
    EXPECT_TRUE(window.inq_is_visible());
    // Closing must hide the frame without destroying it: the window still returns the same pointer
    // afterwards, and the bars below are added to it.
    frame->close();
    QApplication::processEvents();
    EXPECT_FALSE(window.inq_is_visible());
    EXPECT_EQ(window.inq_zt_frame(), frame);

    auto* second = new QLabel("second");
    auto* first = new QLabel("first");
    // The higher slot is filled first, so the layout order checked below can come only from the
    // slot numbers, not from the order of the calls.
    EXPECT_TRUE(frame->set_slot_bar(5, second));
    EXPECT_TRUE(frame->set_slot_bar(1, first));
    EXPECT_FALSE(frame->set_slot_bar(-1, new QLabel("refused")));
    EXPECT_EQ(frame->inq_slot_bar(1), first);
    ASSERT_NE(frame->inq_dialog_bar(), nullptr);
    auto* layout = frame->inq_dialog_bar()->layout();
    // A count of 2 also shows that the bar refused for slot -1 was not added. It is an ASSERT
    // because itemAt returns null past the end and the next lines dereference it.
    ASSERT_EQ(layout->count(), 2);
    EXPECT_EQ(layout->itemAt(0)->widget(), first);
    EXPECT_EQ(layout->itemAt(1)->widget(), second);
    // A QPointer turns null when its object is destroyed. No events are processed after the slot
    // is emptied, so the old bar has to be deleted within the call itself.
    QPointer<QLabel> replaced(second);
    EXPECT_TRUE(frame->set_slot_bar(5, nullptr));
    EXPECT_TRUE(replaced.isNull());
    EXPECT_EQ(layout->count(), 1);
}

}  // namespace

// The drawing window on a real display: the colour card's rendered red is
// painted in the canvas view where the card is.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPixmap>

#include "drawwindow/DrawingWindowFrame_qt.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "drawwindow/tests/DWRenderTestSupport.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"

// Renders one colour card through a camera into a shown drawing window, then grabs the canvas
// viewport and counts red samples, so the check covers the pixels painted in the widget as well as
// the render's image. The frame is shown before the render is pumped, and the grab comes last.
TEST(DrawingWindowOnScreen, TheColourCardIsPaintedRedInTheCanvasView) {
    DWScene s(false, 4);
    auto* card = add_dw_node<ColourCard>(s.graph);
    connect(s.graph, card, s.camera_node);
    s.open();
    DrawingWindow* window = s.ui->inq_swatch_manager()->inq_drawing_window();
    DrawingWindowFrame* frame = window->inq_frame_window();
    ASSERT_NE(frame, nullptr);
    frame->resize(520, 420);
    frame->show();
    // Delivers the queued show and resize events before the modes are set and rendering is
    // awaited.
    QApplication::processEvents();
    window->set_tag_mode_from_bar(2);
    window->set_box_mode_from_bar(2);
    DWRenderGlyph* render = window->inq_editor()->inq_render_glyph();
    ASSERT_TRUE(pump_render(s, [&] {
        window->update();
        QApplication::processEvents();
        // An image alone does not end the wait: it must also be showing, with no full render
        // pending.
        return render->inq_current_image() != nullptr && render->inq_showing() &&
               !render->inq_full_render_pending();
    }));
    window->inq_canvas()->refresh();
    QApplication::processEvents();

    GraphicCanvasView* view = frame->inq_canvas_view();
    const QImage shot = view->viewport()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    int red = 0;
    int tried = 0;
    // Fractions keep the nine samples off the edges: a 500-pixel width gives columns 100, 250 and
    // 400.
    for (double fx : {0.2, 0.5, 0.8}) {
        for (double fy : {0.2, 0.5, 0.8}) {
            const QColor c = shot.pixelColor(static_cast<int>(shot.width() * fx),
                                             static_cast<int>(shot.height() * fy));
            ++tried;
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
        }
    }
    // The crosshair may cross the middle; everything else is the card.
    EXPECT_GE(red, tried - 1) << "of " << tried;
}

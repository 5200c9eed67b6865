#pragma once
// What the Pigmora tests that work in the painting window share: letting
// the program finish what a person's action set going, and the painting
// window's canvas, view and tool kit, with the place of a drawing pixel on
// the canvas.

#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

namespace app_fixtures {

// Posted events, then idle work twice: the first idle pass may end a tool's
// step, whose redraw the second one draws.
inline void settle(KRVAppTestHarness& harness) {
    harness.process_events();
    harness.run_idle_pass();
    harness.run_idle_pass();
}

// The painting window of the current drawing. Each call expects one to be
// open.
struct PaintingView {
    static ZtDrawCanvas* canvas() { return ZtDrawCanvas::inq_curr_canvas(); }
    static GraphicCanvasView* view() {
        return dynamic_cast<GraphicCanvasView*>(canvas()->inq_partner());
    }
    static ZtDrawToolkit* toolkit() {
        return dynamic_cast<ZtDrawToolkit*>(ZtDrawWindow::inq_curr_window()->inq_zt_toolkit());
    }
    // The middle of drawing pixel p, on the canvas.
    static Vector2 at(const IntVector2& p) {
        DisplayDraw* dd = canvas()->inq_displaydraw();
        return (dd->draw2canvas(p) + dd->draw2canvas(p + IntVector2(1, 1))) / 2.0;
    }
};

}  // namespace app_fixtures

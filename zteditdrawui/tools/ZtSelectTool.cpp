#include "zteditdrawui/tools/ZtSelectTool.h"

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

ZtSelectTool::ZtSelectTool(ZtDrawToolkit* toolkit)
    : SelectGTool(toolkit, ZtDrawToolkit::select), m_kit(toolkit) {}

void ZtSelectTool::transform_selection(const Matrix44& m) {
    SelectGTool::transform_selection(m);
    ZtDrawCanvas* canvas = m_kit ? m_kit->inq_draw_canvas() : ZtDrawCanvas::inq_curr_canvas();
    DisplayDraw* dd = canvas ? canvas->inq_displaydraw() : nullptr;
    Drawing* d = dd ? dd->inq_draw4readwrite() : nullptr;
    if (!d) {
        return;
    }
    if (ChangeMngr* undo = d->inq_changemngr()) {
        undo->end_update("Move");
    }
    dd->finished_with_draw(&d);
}

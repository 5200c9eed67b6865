/*
 * Turns a click into a brush width. The click is unzoomed to a drawing pixel, a line pixel is
 * looked for around it in the shown drawing's greyscale, and the width sampled there goes to the
 * Traced Line Quality window; the base class handles the press afterwards in every case.
 */
#include "zteditdrawui/tools/ZtTraceSampleTool.h"

#include <memory>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/krvlib/Zoom2.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "zteditdrawui/tools/TraceSampler.h"
#include "zteditdrawui/tools/TracedLineQualityWin_PBC.h"

ZtTraceSampleTool::ZtTraceSampleTool(ZtDrawToolkit* toolkit) : ZtTool(toolkit, tool_id) {
    set_tool_cursor(71);
}

ZtTraceSampleTool::~ZtTraceSampleTool() = default;

void ZtTraceSampleTool::zttool_mouse_down(const KRVMouseEvent* event) {
    DisplayDraw* dd = inq_displaydraw();
    if (dd && event) {
        const IntVector2 c =
            IntVector2::rounddown(dd->inq_zoom_d2c().unzoom(event->inq_location()));
        const Drawing* d = dd->inq_draw4read();
        std::unique_ptr<KRVPixmap> grey = d ? d->inq_grayscale(0) : nullptr;
        if (grey) {
            // The pixmap counts rows from the top while c.y counts from the bottom, so the row is
            // flipped: with height 100, c.y 30 becomes row 69.
            const IntVector2 s(c.x, grey->inq_height() - 1 - c.y);
            TraceSampler sampler;
            KRVApp_PBC* app = KRVApp_PBC::the_krv_app;
            if (app) {
                app->busy_cursor(true);
            }
            if (const auto t = TraceSampler::find_line_pixel(*grey, false, s)) {
                TracedLineQualityWin_PBC* win = TracedLineQualityWin_PBC::inq_win();
                if (sampler.sample_width(*grey, *t, s) && win) {
                    win->set_line_width(sampler.inq_width());
                    win->set_smoothness(0.0f);
                }
            }
            if (app) {
                app->busy_cursor(false);
            }
        }
        // Outside the greyscale test, so a drawing that was lent without a greyscale is given back
        // too.
        if (d) {
            dd->finished_with_draw(&d);
        }
    }
    ZtTool::zttool_mouse_down(event);
}

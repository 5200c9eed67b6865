/*
 * Supplies the two answers that Copy Ink changes in the base tool: which layer a press works on,
 * and which colour it takes. The base mouse-down handler calls colour_under() first and
 * inq_pick_layer() after it. That order matters, because the lookup may move the toolkit's current
 * ink index, and the layer read afterwards must be the one where the line was found.
 */
#include "zteditdrawui/tools/ZtCopyInkTool.h"

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/RegInfoArray.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

namespace {

constexpr int line_search_distance = 2;

}  // namespace

ZtCopyInkTool::ZtCopyInkTool(ZtDrawToolkit* toolkit)
    : ZtCopyPaintTool(toolkit, ZtDrawToolkit::copy_ink) {
    set_tool_cursor(55);
}

int ZtCopyInkTool::inq_pick_layer() const {
    // Layer 0 is the paint layer, so ink index 2 means layer 3; with no toolkit, index 0 is
    // assumed.
    return (inq_toolkit() ? inq_toolkit()->inq_curr_ink_index() : 0) + 1;
}

TemplateColour ZtCopyInkTool::colour_under(const Vector2& point) {
    ZtDrawCanvas* canvas = inq_canvas();
    IntVector2 px;
    DisplayDraw* dd = canvas ? canvas->canvas2displaydraw(point, &px) : nullptr;
    const Drawing* d = dd ? dd->inq_draw4read() : nullptr;
    if (d && d->inq_is_processed()) {
        ZtDrawToolkit* kit = inq_toolkit();
        const int k = kit ? kit->inq_curr_ink_index() : 0;
        auto colour_near = [&](int index, TemplateColour* c) {
            const std::unique_ptr<RegionLyrROInterface> lyr =
                d->new_region_lyr_interface4read(index + 1);
            const zt_region r = lyr ? lyr->region_near(px, line_search_distance) : ZT_NO_REGION;
            if (r == ZT_NO_REGION) {
                return false;
            }
            *c = lyr->region_colour(r);
            return true;
        };
        TemplateColour c;
        bool found = colour_near(k, &c);
        if (!found) {
            const RegInfoArray* reg = d->inq_reg_info4read();
            const int n = reg ? reg->size() : 0;
            // The bound is inclusive because there is one more ink layer than reg info entries: n
            // = 2 tries indexes 0, 1 and 2, leaving out k.
            for (int i = 0; i <= n && !found; ++i) {
                if (i != k && colour_near(i, &c)) {
                    found = true;
                    if (kit) {
                        kit->set_curr_ink_index(i);
                    }
                }
            }
        }
        // The lambda reads d, so the drawing is handed back after the last search.
        dd->finished_with_draw(&d);
        if (found) {
            return c;
        }
    } else if (d) {
        dd->finished_with_draw(&d);
    }
    return paint_colour_under(point);
}

/*
 * Turns a dragged box into one masked recolouring of the current ink layer. The box is converted
 * to drawing pixels and clipped to the drawing, and a mask of just that size goes to
 * Drawing::set_colour with the box's bottom-left corner as its place. Once the writable drawing
 * has been obtained, each path ends in finished_with_draw.
 */
#include "zteditdrawui/tools/ZtAreaInkInsideTool.h"

#include <memory>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/VLColSet.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

ZtAreaInkInsideTool::ZtAreaInkInsideTool(ZtDrawToolkit* toolkit)
    : ZtBoxTool(toolkit, ZtDrawToolkit::area_ink_inside) {
    set_tool_cursor(65);
}

void ZtAreaInkInsideTool::box_selected(const KRVRectangle& box) {
    DisplayDraw* dd = inq_displaydraw();
    ZtDrawToolkit* kit = inq_toolkit();
    if (!dd || !kit) {
        return;
    }
    IntRect rect = dd->canvas2draw(BoundingBox(box));
    if (rect.rect_is_empty()) {
        return;
    }
    Drawing* d = dd->inq_draw4readwrite();
    if (!d) {
        return;
    }
    // Only the part on the drawing: a mask reaching far outside it would be
    // built for nothing.
    rect.set_intersection(IntRect(IntVector2(0, 0), IntVector2(d->inq_width(), d->inq_height())));
    if (!rect.rect_is_empty()) {
        // Sized after the clipping: a box from x -5 to 20 gives a mask 20 wide, placed at x 0.
        const DrawOneBitRLERunArray mask(rect.x2 - rect.x1, rect.y2 - rect.y1, 1);
        const std::unique_ptr<VLColSet> safety(kit->new_ink_lcolset());
        const TemplateColour colour = CurrLColManager::inq_sysmanager()->inq_currlcol();
        // Layer 0 holds the paint, so ink index 0 means layer 1.
        const bool changed = d->set_colour(kit->inq_curr_ink_index() + 1, rect.get_bottom_left(),
                                           &mask, colour, safety.get(), nullptr, nullptr);
        if (changed) {
            if (ChangeMngr* undo = d->inq_changemngr()) {
                undo->end_update("Ink Box");
            }
        }
    }
    dd->finished_with_draw(&d);
}

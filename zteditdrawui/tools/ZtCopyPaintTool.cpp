/*
 * Takes a colour on mouse-down, makes it the current colour, and lets the region picking of the
 * base class apply it after a drag. The flag m_took_colour links the two halves: the press sets
 * it, and inq_pick_mode() reads it during the drag. Subclasses change the source by overriding
 * colour_under() and inq_pick_layer().
 */
#include "zteditdrawui/tools/ZtCopyPaintTool.h"

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/VisAttAbility.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

namespace {

constexpr int threshold = 5;

// The paint colour of a drawing's pixel; none for an unprocessed drawing.
TemplateColour paint_colour_at(DisplayDraw* dd, const IntVector2& px) {
    TemplateColour c;
    const Drawing* d = dd ? dd->inq_draw4read() : nullptr;
    if (!d) {
        return c;
    }
    if (d->inq_is_processed()) {
        if (const std::unique_ptr<RegionLyrROInterface> lyr = d->new_region_lyr_interface4read(0)) {
            c = lyr->colour_at(px);
        }
    }
    dd->finished_with_draw(&d);
    return c;
}

}  // namespace

ZtCopyPaintTool::ZtCopyPaintTool(ZtDrawToolkit* toolkit)
    : ZtCopyPaintTool(toolkit, ZtDrawToolkit::copy_paint) {
    set_tool_cursor(54);
}

ZtCopyPaintTool::ZtCopyPaintTool(ZtDrawToolkit* toolkit, int id) : ZtRegionPickTool(toolkit, id) {}

int ZtCopyPaintTool::inq_pick_mode() const {
    // Both conditions are needed: without movement the press merely takes a colour, and without a
    // colour there is nothing to apply.
    return inq_moved() && m_took_colour ? pick_point : pick_none;
}

int ZtCopyPaintTool::inq_pick_layer() const {
    return 0;
}

int ZtCopyPaintTool::inq_drag_threshold() const {
    return threshold;
}

TemplateColour ZtCopyPaintTool::paint_colour_under(const Vector2& point) const {
    TemplateColour c;
    ZtDrawCanvas* canvas = inq_canvas();
    if (!canvas) {
        return c;
    }
    IntVector2 px;
    if (DisplayDraw* dd = canvas->canvas2displaydraw(point, &px)) {
        c = paint_colour_at(dd, px);
    }
    // Colour 0 of the system colours counts as unpainted, so both it and an illegitimate colour
    // send the search to the drawing behind.
    if (!c.is_legitimate() || c == system_colour(0)) {
        IntVector2 bg_px;
        if (DisplayDraw* bg = canvas->canvas2bgdisplaydraw(point, &bg_px)) {
            // An unpainted pixel behind keeps what the shown drawing gave.
            const TemplateColour behind = paint_colour_at(bg, bg_px);
            // An illegitimate result from behind replaces c just when c is illegitimate too, so
            // colour 0 found in front survives it.
            if (behind.is_legitimate() || !c.is_legitimate()) {
                c = behind;
            }
        }
    }
    return c;
}

TemplateColour ZtCopyPaintTool::colour_under(const Vector2& point) {
    return paint_colour_under(point);
}

void ZtCopyPaintTool::zttool_mouse_down(const KRVMouseEvent* event) {
    // Cleared before any early return, so a press that finds nothing cannot reuse the success of
    // the press before.
    m_took_colour = false;
    if (!event) {
        return;
    }
    const TemplateColour c = colour_under(event->inq_location());
    if (!c.is_legitimate()) {
        return;
    }
    const VisAttAbility ability = c.inq_ability();
    // The ability tested follows the layer: a colour that may ink but not paint is refused on
    // layer 0 and accepted on an ink layer.
    if (inq_pick_layer() == 0 ? ability.inq_can_paint() : ability.inq_can_ink()) {
        CurrLColManager::inq_sysmanager()->set_currlcol(c);
        m_took_colour = true;
    }
}

void ZtCopyPaintTool::zttool_mouse_dragged(const KRVMouseEvent*) {
    update();
    redraw_overlay();
    redraw_now();
}

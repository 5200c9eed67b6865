/*
 * Lets the base class scroll first, then corrects the vertical position so that the view's top
 * edge lies on a row boundary.
 */
#include "platform/swatchui/PaletteScrollHandler.h"

#include <cmath>

#include "platform/swatchui/PalCanvas_PBC.h"

PaletteScrollHandler::PaletteScrollHandler(PalCanvas_PBC* canvas, ScrollBarHost* view)
    : ScrollDelegate(canvas, view, false, true), m_palette_canvas(canvas) {}

void PaletteScrollHandler::did_scroll(double h, double v) {
    ScrollDelegate::did_scroll(h, v);
    if (v < 0) {
        return;
    }
    // Snap the top of the view to a row boundary (rows run down from y = 0).
    const double row = m_palette_canvas->inq_height_for_one_row();
    const KRVRectangle area = m_palette_canvas->inq_area();
    const double top = area.inq_top();
    // With rows 20 high and the top at -47, -2.35 rounds to -2, so the top snaps to -40 and the
    // origin moves up by 7.
    const double snapped = std::round(top / row) * row;
    if (std::abs(snapped - top) > 1e-9) {
        const Vector2 origin(area.inq_left(), area.inq_bottom() + snapped - top);
        m_palette_canvas->set_zoom_xy(origin.x, origin.y);
    }
}

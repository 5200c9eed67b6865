/*
 * Turns keys into view changes and canvas points into colours for a canvas that shows drawings.
 * Keys it does not use, and all keys when the canvas is of another kind, go on to Toolkit_PBC.
 * Colour picking goes from the canvas point to a drawing and its pixel, then to the line layer and
 * at last to the paint layer; set_current_lcolour publishes what colour_at finds.
 */
#include "platform/pgfvui/ZtBaseToolkit.h"

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"

namespace {

// How far from a line (drawing pixels) a click still takes the line's ink.
constexpr int ink_pick_distance = 2;

}  // namespace

ZtBaseToolkit::ZtBaseToolkit() = default;

ZtBaseToolkit::~ZtBaseToolkit() = default;

ZtCanvas_PBC* ZtBaseToolkit::inq_zt_canvas() const {
    return dynamic_cast<ZtCanvas_PBC*>(inq_canvas());
}

bool ZtBaseToolkit::handle_keydown(const KRVKeyEvent* event) {
    ZtCanvas_PBC* canvas = inq_zt_canvas();
    if (!event || !canvas) {
        return Toolkit_PBC::handle_keydown(event);
    }
    const KRVRectangle area = canvas->inq_area();
    const int key = event->inq_key_code();
    if (key == KRVKeyEvent::KeyZoomIn || key == KRVKeyEvent::KeyZoomOut) {
        Vector2 about = canvas->inq_c_current_mouse_pos();
        if (!area.is_inside(about)) {
            about = area.inq_centre();
        }
        const double z = canvas->inq_zoom().x * (key == KRVKeyEvent::KeyZoomIn ? 2.0 : 0.5);
        canvas->zoom_abs(ScaleVector2(z), about, ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT);
        // Set here as well as on a view change, so the guard also holds when the zoom is already
        // at its limit and nothing moves.
        canvas->set_pick_guard();
        return true;
    }
    // The step is a share of the visible area in canvas units, so it looks the same at each zoom:
    // with 800 units in view, Right moves the origin by 100, or by 400 with Shift.
    const double part = (event->inq_modifiers() & 1) ? 0.5 : 0.125;
    Vector2 step;
    switch (key) {
        case KRVKeyEvent::KeyLeft:
            step = Vector2(-area.inq_width() * part, 0);
            break;
        case KRVKeyEvent::KeyRight:
            step = Vector2(area.inq_width() * part, 0);
            break;
        case KRVKeyEvent::KeyUp:
            step = Vector2(0, area.inq_height() * part);
            break;
        case KRVKeyEvent::KeyDown:
            step = Vector2(0, -area.inq_height() * part);
            break;
        case KRVKeyEvent::KeyHome:
            if (DisplayDraw* dd = canvas->inq_first_displaydraw()) {
                // The answer is that of the fit, so Home counts as unused when the frame or the
                // view has no size.
                return canvas->zoom_rect_to_win(dd->inq_frame(), ZTCAN_MAX_ZOOM_IN,
                                                ZTCAN_MAX_ZOOM_OUT, true);
            }
            return false;
        default:
            return Toolkit_PBC::handle_keydown(event);
    }
    canvas->set_zoom(Zoom2(canvas->inq_zoom(), canvas->inq_zoom_xy() + step));
    return true;
}

TemplateColour ZtBaseToolkit::colour_at(const Vector2& p) const {
    ZtCanvas_PBC* canvas = inq_zt_canvas();
    IntVector2 px;
    DisplayDraw* dd = canvas ? canvas->canvas2displaydraw(p, &px) : nullptr;
    if (!dd) {
        return TemplateColour();
    }
    DrawingBorrow d(dd->inq_id());
    // The layers are read only once the drawing could be borrowed and is processed; until then the
    // point has no colour.
    if (!d || !d->inq_is_processed()) {
        return TemplateColour();
    }
    auto lines = d->new_region_lyr_interface4read(1);
    if (lines) {
        // Lines are asked first so that a click slightly beside a thin line takes its ink rather
        // than the paint around it.
        const zt_region r = lines->region_near(px, ink_pick_distance);
        if (r != ZT_NO_REGION) {
            return lines->region_colour(r);
        }
    }
    auto paint = d->new_region_lyr_interface4read(0);
    return paint ? paint->colour_at(px) : TemplateColour();
}

bool ZtBaseToolkit::set_current_lcolour(const Vector2& p) {
    const TemplateColour c = colour_at(p);
    ZtCanvas_PBC* canvas = inq_zt_canvas();
    // Checked before either setter, so the canvas and the process-wide manager change together or
    // not at all.
    if (!canvas || !c.is_legitimate()) {
        return false;
    }
    canvas->set_current_lcolour(c);
    if (CurrLColManager* mngr = CurrLColManager::inq_sysmanager()) {
        mngr->set_currlcol(c);
    }
    return true;
}

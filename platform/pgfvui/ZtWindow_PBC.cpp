/*
 * Shows one store drawing at a time and answers which one is up; the new graphic is built and
 * checked before the canvas is cleared, so a bad id leaves the old drawing showing.
 */
#include "platform/pgfvui/ZtWindow_PBC.h"

#include <memory>

#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"

ZtWindow_PBC::ZtWindow_PBC() = default;

ZtWindow_PBC::~ZtWindow_PBC() = default;

GraphicCanvas_PBC* ZtWindow_PBC::get_canvas() {
    return inq_zt_canvas();
}

DisplayDraw* ZtWindow_PBC::show_drawing(int id, const LCol2VisAtt* map) {
    ZtCanvas_PBC* canvas = inq_zt_canvas();
    if (!canvas) {
        return nullptr;
    }
    auto dd = std::make_unique<DisplayDraw>(id, KRVRectangle(), map, false);
    if (!dd->inq_is_valid()) {
        return nullptr;
    }
    canvas->clear();
    // The canvas holds the graphic from here and deletes it in clear(), so the unique_ptr must let
    // go.
    DisplayDraw* shown = dd.release();
    canvas->add_graphic(shown);
    canvas->set_frame(shown->inq_frame());
    canvas->zoom_rect_to_win(shown->inq_frame(), ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT, true);
    canvas->need_redraw();
    return shown;
}

int ZtWindow_PBC::inq_drawing_id() {
    ZtCanvas_PBC* canvas = inq_zt_canvas();
    DisplayDraw* dd = canvas ? canvas->inq_first_displaydraw() : nullptr;
    return dd ? dd->inq_id() : -1;
}

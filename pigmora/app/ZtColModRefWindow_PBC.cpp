/*
 * Passes the reference window's settings on to the canvas that the subclass returns from
 * inq_refcanvas, asked for anew on each call. The choices and the default map are held by the
 * canvas alone, so without one they are dropped and read back as null; the two display flags are
 * also kept here.
 */
#include "pigmora/app/ZtColModRefWindow_PBC.h"

#include "pigmora/app/ZtColModRefCanvas_PBC.h"

ZtColModRefWindow_PBC::ZtColModRefWindow_PBC() = default;

ZtColModRefWindow_PBC::~ZtColModRefWindow_PBC() = default;

ZtCanvas_PBC* ZtColModRefWindow_PBC::inq_zt_canvas() {
    return inq_refcanvas();
}

void ZtColModRefWindow_PBC::set_choices(DrawingChoiceArray* choices) {
    ZtColModRefCanvas_PBC* canvas = inq_refcanvas();
    if (canvas == nullptr) {
        return;
    }
    // Compared before the new array goes in. Setting the same array again keeps the drawing shown
    // but still rebuilds the menu.
    if (choices != canvas->inq_choices()) {
        canvas->clear();
    }
    canvas->set_choices(choices);
}

DrawingChoiceArray* ZtColModRefWindow_PBC::inq_choices() {
    ZtColModRefCanvas_PBC* canvas = inq_refcanvas();
    return canvas != nullptr ? canvas->inq_choices() : nullptr;
}

void ZtColModRefWindow_PBC::set_default_map(const LCol2VisAtt* map) {
    if (ZtColModRefCanvas_PBC* canvas = inq_refcanvas()) {
        canvas->set_default_lcol2visatt(map);
    }
}

const LCol2VisAtt* ZtColModRefWindow_PBC::inq_default_map() {
    ZtColModRefCanvas_PBC* canvas = inq_refcanvas();
    return canvas != nullptr ? canvas->inq_default_lcol2visatt() : nullptr;
}

void ZtColModRefWindow_PBC::set_show_markup(bool on) {
    // Kept even without a canvas; one that appears later gets the flag only at the next call.
    m_show_markup = on;
    if (ZtColModRefCanvas_PBC* canvas = inq_refcanvas()) {
        canvas->set_show_markup(on);
    }
}

void ZtColModRefWindow_PBC::set_allow_prev_frame(bool on) {
    m_allow_prev = on;
    if (ZtColModRefCanvas_PBC* canvas = inq_refcanvas()) {
        canvas->set_allow_prev_frame(on);
    }
}

void ZtColModRefWindow_PBC::clear() {
    if (ZtColModRefCanvas_PBC* canvas = inq_refcanvas()) {
        canvas->clear();
    }
}

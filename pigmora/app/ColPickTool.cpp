/*
 * Tells a click from a box drag by the length of the path the mouse has travelled. mouse_down
 * starts the path, mouse_dragged lengthens it through step and shows the box from drag_box, and
 * mouse_up takes a last step before choosing between picking a colour and zooming.
 */
#include "pigmora/app/ColPickTool.h"

#include <cmath>

#include "pigmora/app/ColPickCallBack.h"
#include "pigmora/app/ZtColModRefCanvas_PBC.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/ZtBaseToolkit.h"

ColPickTool::ColPickTool(ZtColModRefCanvas_PBC* canvas, ZtBaseToolkit* toolkit,
                         ColPickCallBack* callback)
    : GraphicTool(0, toolkit), m_canvas(canvas), m_toolkit(toolkit), m_callback(callback) {
    reset();
}

ColPickTool::~ColPickTool() = default;

void ColPickTool::reset() {
    m_start = Vector2(-1, -1);
    m_last_screen = Vector2(-1, -1);
    m_path = 0;
    if (m_canvas != nullptr) {
        m_canvas->set_box(BoundingBox());
    }
}

void ColPickTool::step(const Vector2& location) {
    if (m_canvas == nullptr) {
        return;
    }
    // Measured on the screen, so the threshold does not depend on the canvas zoom. Lengths add up
    // along the path: 12 out and 12 back make 24, a drag, though the mouse ends where it began.
    const Vector2 p = m_canvas->canvas2screen(location);
    const Vector2 d = p - m_last_screen;
    m_path += std::sqrt(d.x * d.x + d.y * d.y);
    m_last_screen = p;
    m_canvas->set_c_current_mouse_pos(location);
}

BoundingBox ColPickTool::drag_box() const {
    // Below the threshold the box is empty, which mouse_up reads as a click.
    if (m_path < drag_threshold || m_canvas == nullptr) {
        return BoundingBox();
    }
    return BoundingBox(m_start, m_canvas->inq_c_current_mouse_pos());
}

void ColPickTool::mouse_down(const KRVMouseEvent* event) {
    if (event == nullptr || m_canvas == nullptr) {
        return;
    }
    m_start = event->inq_location();
    m_last_screen = m_canvas->canvas2screen(m_start);
    m_path = 0;
    m_canvas->set_c_current_mouse_pos(m_start);
}

void ColPickTool::mouse_dragged(const KRVMouseEvent* event) {
    if (event == nullptr || m_canvas == nullptr) {
        return;
    }
    step(event->inq_location());
    m_canvas->set_box(drag_box());
}

void ColPickTool::mouse_up(const KRVMouseEvent* event) {
    if (event == nullptr || m_canvas == nullptr) {
        return;
    }
    step(event->inq_location());
    const BoundingBox box = drag_box();
    // A box shrunk to a line or a point zooms to nothing: take it as a
    // click.
    if (box.is_empty() || box.inq_width() <= 0 || box.inq_height() <= 0) {
        // The callback runs after the colour has been set, and not at all if the toolkit reports
        // failure.
        if (m_toolkit != nullptr && m_toolkit->set_current_lcolour(event->inq_location()) &&
            m_callback != nullptr) {
            m_callback->colour_picked();
        }
    } else {
        m_canvas->set_own_zoom(box);
        m_canvas->set_zoom_state(-1);
    }
    reset();
}

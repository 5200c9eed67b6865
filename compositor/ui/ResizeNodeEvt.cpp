/*
 * Carries a node resize as an undoable change. The constructor takes the redraw area and the
 * widths while the display is at hand; do_action then works from the node and looks its display up
 * afresh at each call.
 */
#include "compositor/ui/ResizeNodeEvt.h"

#include <utility>

#include "compositor/core/CNode.h"
#include "compositor/ui/DisplayCNode.h"
#include "platform/krvlib/BBoxChangeUnion.h"

namespace {

// Joins the display's affected bounds with the node's bounds moved by the new position, so the
// redraw covers both places.
BoundingBox area(DisplayCNode* display, const Vector2& position) {
    BoundingBox box = display->inq_affected_bounds();
    KRVRectangle r = display->inq_node()->inq_bounds();
    r.move_by(position);
    box.add(r);
    return box;
}

}  // namespace

// The display must already have its new width here, because m_width_a is read from the renderer.
ResizeNodeEvt::ResizeNodeEvt(DisplayCNode* display, const Vector2& position, double old_width)
    : ChangeEvt(new BBoxChangeUnion(area(display, position)), true),
      m_node(display->inq_node()),
      m_position(position),
      m_width_a(display->inq_renderer().inq_user_width()),
      m_width_b(old_width) {}

void ResizeNodeEvt::do_action() {
    const Vector2 noted = m_node->inq_position();
    m_node->set_position(m_position);
    m_position = noted;
    DisplayCNode* display = m_node->inq_display_node();
    // Without a display there is no renderer to take a width, so just the node's position changes.
    if (display == nullptr) {
        std::swap(m_width_a, m_width_b);
        return;
    }
    display->copy_node_position();
    const double now = display->inq_renderer().inq_user_width();
    display->inq_renderer().set_user_width(m_width_a);
    m_width_a = m_width_b;
    m_width_b = now;
    display->update_layout();
    display->set_bounds();
    display->prepare_drag();
}

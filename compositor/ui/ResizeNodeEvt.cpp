#include "compositor/ui/ResizeNodeEvt.h"

#include "compositor/core/CNode.h"
#include "compositor/ui/DisplayCNode.h"
#include "platform/krvlib/BBoxChangeUnion.h"

namespace {

BoundingBox area(DisplayCNode* display, const Vector2& position) {
    BoundingBox box = display->inq_affected_bounds();
    KRVRectangle r = display->inq_node()->inq_bounds();
    r.move_by(position);
    box.add(r);
    return box;
}

}  // namespace

ResizeNodeEvt::ResizeNodeEvt(DisplayCNode* display, const Vector2& position, double old_width)
    : ChangeEvt(new BBoxChangeUnion(area(display, position)), true),
      m_display(display),
      m_position(position),
      m_width_a(display->inq_renderer().inq_user_width()),
      m_width_b(old_width) {}

void ResizeNodeEvt::do_action() {
    CNode* node = m_display->inq_node();
    const Vector2 noted = node->inq_position();
    node->set_position(m_position);
    m_display->copy_node_position();
    const double now = m_display->inq_renderer().inq_user_width();
    m_display->inq_renderer().set_user_width(m_width_a);
    m_position = noted;
    m_width_a = m_width_b;
    m_width_b = now;
    m_display->update_layout();
    m_display->set_bounds();
    m_display->prepare_drag();
}

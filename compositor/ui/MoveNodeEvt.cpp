#include "compositor/ui/MoveNodeEvt.h"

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

MoveNodeEvt::MoveNodeEvt(DisplayCNode* display, const Vector2& position)
    : ChangeEvt(new BBoxChangeUnion(area(display, position)), true),
      m_display(display),
      m_position(position) {}

void MoveNodeEvt::do_action() {
    CNode* node = m_display->inq_node();
    const Vector2 old = node->inq_position();
    node->set_position(m_position);
    m_position = old;
    m_display->copy_node_position();
    m_display->update_layout();
    m_display->set_bounds();
    m_display->prepare_drag();
}

/*
 * Moves a node by swapping its position with the stored one, so that running the same action again
 * restores it.
 */
#include "compositor/ui/MoveNodeEvt.h"

#include "compositor/core/CNode.h"
#include "compositor/ui/DisplayCNode.h"
#include "platform/krvlib/BBoxChangeUnion.h"

namespace {

// Covers the display's present bounds and the node's box at the new position, so both places are
// redrawn.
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
      m_node(display->inq_node()),
      m_position(position) {}

void MoveNodeEvt::do_action() {
    const Vector2 old = m_node->inq_position();
    m_node->set_position(m_position);
    m_position = old;
    if (DisplayCNode* display = m_node->inq_display_node()) {
        display->copy_node_position();
        display->update_layout();
        display->set_bounds();
        display->prepare_drag();
    }
}

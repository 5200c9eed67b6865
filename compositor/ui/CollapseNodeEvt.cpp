/*
 * Flips a node's collapsed state and, when the node has a display, recomputes that display's
 * bounds. The area handed to the base is taken in the constructor, before the flip runs.
 */
#include "compositor/ui/CollapseNodeEvt.h"

#include "compositor/core/CNode.h"
#include "compositor/ui/DisplayCNode.h"
#include "platform/krvlib/BBoxChangeUnion.h"

namespace {

BoundingBox area(const CNode* node) {
    KRVRectangle r = node->inq_bounds();
    r.move_by(node->inq_position());
    return BoundingBox(r);
}

}  // namespace

CollapseNodeEvt::CollapseNodeEvt(CNode* node, bool direction)
    : ChangeEvt(new BBoxChangeUnion(area(node)), direction), m_node(node) {}

void CollapseNodeEvt::do_action() {
    m_node->toggle_collapse_state();
    if (DisplayCNode* display = m_node->inq_display_node()) {
        display->set_bounds();
    }
}

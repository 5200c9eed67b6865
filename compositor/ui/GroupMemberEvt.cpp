/*
 * Hides a node inside its group or shows it again, as the two directions of one undoable event.
 * do_action puts the member into the group and discards its display; do_opp_action takes it out
 * and builds a new display. Both replace the change union, so that it holds the bounds of the
 * display that is going or coming.
 */
#include "compositor/ui/GroupMemberEvt.h"

#include "compositor/core/CNode.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/SceneGraphContext.h"
#include "platform/krvlib/BBoxChangeUnion.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"

namespace {

BoundingBox area(const CNode* node) {
    if (const DisplayCNode* display = node->inq_display_node()) {
        return display->inq_affected_bounds();
    }
    return BoundingBox();
}

}  // namespace

GroupMemberEvt::GroupMemberEvt(SceneGraphContext* context, CNode* member, CNode* group,
                               bool direction)
    : ChangeEvt(new BBoxChangeUnion(area(member)), direction),
      m_context(context),
      m_member(member),
      m_group(group) {}

void GroupMemberEvt::do_action() {
    m_member->add_to_group(m_group);
    if (DisplayCNode* display = m_member->inq_display_node()) {
        set_change_union(new BBoxChangeUnion(display->inq_affected_bounds()));
        display->set_selected(false);
        GraphicCanvas_PBC* canvas = display->inq_canvas();
        if (canvas != nullptr) {
            // The bounds are read before the display is given up. Past this branch it must not be
            // used, hence the pointer cleared below.
            canvas->need_redraw(display->inq_affected_bounds());
            canvas->remove_graphic(display);
        } else {
            delete display;
        }
    }
    m_member->set_display_node(nullptr);
    m_member->set_is_hidden(true);
}

void GroupMemberEvt::do_opp_action() {
    // Remembered before remove_from_group, so that hiding again returns the member to the group it
    // was last in.
    if (m_member->inq_group() != nullptr) {
        m_group = m_member->inq_group();
    }
    auto* display = new DisplayCNode(m_member, m_context);
    m_member->set_is_hidden(false);
    m_member->remove_from_group();
    // The display was made while the position was still relative.
    display->copy_node_position();
    // Type 30 is a wire. The test accepts a graphic that is no wire and has no node display right
    // after it.
    m_context->inq_canvas()->add_graphic(display, [](const DisplayGraphic* g) {
        return g->inq_DG_type() != 30 &&
               (g->inq_next() == nullptr || g->inq_next()->inq_DG_type() == 30 ||
                dynamic_cast<const DisplayCNode*>(g->inq_next()) == nullptr);
    });
    display->set_bounds();
    set_change_union(new BBoxChangeUnion(display->inq_affected_bounds()));
    display->need_redraw();
}

/*
 * Records the handle point, user width and position when a drag starts, then passes each drag
 * point to the renderer until end() clears the picked edge.
 */
#include "compositor/ui/NodeResizeDrag.h"

#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/NodeRenderer.h"
#include "compositor/ui/SceneGraphPointerTool.h"

// The edge must already be picked on the renderer, because the handle point depends on it.
NodeResizeDrag::NodeResizeDrag(SceneGraphContext* context, DisplayCNode* display)
    : m_context(context),
      m_renderer(&display->inq_renderer()),
      m_handle_point(display->inq_renderer().inq_resize_handle()),
      m_old_width(display->inq_renderer().inq_user_width()),
      m_old_position(display->inq_position()) {}

void NodeResizeDrag::drag(SceneGraphPointerTool* tool) {
    if (m_renderer->inq_can_resize()) {
        m_renderer->resize_to(tool->drag_point(m_handle_point).x);
    }
}

void NodeResizeDrag::end() {
    m_renderer->set_resize_edge(0);
}

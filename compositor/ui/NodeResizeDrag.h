#pragma once
// NodeResizeDrag: a node's side edge being dragged. The picked edge follows
// the pointer (through the tool's drag point) while the other stays; a
// width below what the node's contents need is not taken.

#include "platform/krvlib/Vector2.h"

class DisplayCNode;
class NodeRenderer;
class SceneGraphContext;
class SceneGraphPointerTool;

class NodeResizeDrag {
  public:
    NodeResizeDrag(SceneGraphContext* context, DisplayCNode* display);

    void drag(SceneGraphPointerTool* tool);
    // Clears the renderer's picked edge.
    void end();
    double inq_old_width() const { return m_old_width; }
    const Vector2& inq_old_position() const { return m_old_position; }

  private:
    SceneGraphContext* m_context;
    NodeRenderer* m_renderer;
    Vector2 m_handle_point;
    double m_old_width;
    Vector2 m_old_position;
};

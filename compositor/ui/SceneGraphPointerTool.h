#pragma once
// SceneGraphPointerTool (tool 200): picking, selection, the rubber band and
// every drag on a scene-graph canvas. A press picks the graphic with the
// highest pick priority at the point (the earlier graphic on a tie), hands
// it the drag and shows the connection-rule message after every event. A
// press on an unselected graphic selects only it; with Shift (extend) it
// toggles it; with Meta it selects the node with every node feeding it (a
// double click with Meta opens the groups inside a group too). A press on
// nothing starts a band that selects what lies inside it (toggling with
// extend). Releasing within the pick distance of the press is a click:
// nothing moves and nothing is recorded. Moved nodes close one step "Move
// Node(s)".
//
// drag_point(p) is p moved by the pointer's travel since the press, snapped
// to the canvas grid unless Control is held.

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/GraphicTool.h"
#include "platform/panelkit/VBoundingBox.h"

#include <vector>

class SceneGraphContext;
class SceneGraphGraphic;

class SceneGraphPointerTool : public GraphicTool {
  public:
    SceneGraphPointerTool(SceneGraphContext* context, Toolkit_PBC* toolkit);
    ~SceneGraphPointerTool() override;

    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_dragged(const KRVMouseEvent* event) override;
    void mouse_up(const KRVMouseEvent* event) override;
    void mouse_moved(const KRVMouseEvent* event) override;
    void draw_self(GraphicCanvasPainter_PBC* painter) override;

    void set_context(SceneGraphContext* context) { m_context = context; }
    Vector2 drag_point(const Vector2& p) const;
    int inq_modifiers() const { return m_modifiers; }
    bool inq_no_snap() const { return (m_modifiers & 4) != 0; }
    bool inq_with_descendents() const { return (m_modifiers & 2) != 0; }
    bool inq_extend() const { return (m_modifiers & 1) != 0; }
    const Vector2& inq_current_point() const { return m_current; }
    const Vector2& inq_press_point() const { return m_press; }
    // The graphic with the highest priority at the point; null for none.
    SceneGraphGraphic* pick(const Vector2& point, int* priority) const;
    int inq_cursor_kind() const { return m_cursor_kind; }
    // Shows the cursor of a kind: 0 drop onto a wire, 1 channel, 2 wire
    // end, 4 refused, 5 gauge edge, 6 resize, 7 the arrow.
    void set_cursor_kind(int kind);
    bool inq_banding() const { return m_banding; }

  private:
    void end_band();

    SceneGraphContext* m_context;
    int m_modifiers = 0;
    Vector2 m_press;
    Vector2 m_current;
    SceneGraphGraphic* m_dragged = nullptr;
    int m_priority = 0;
    std::vector<SceneGraphGraphic*> m_moving;
    VBoundingBox m_band;
    KRVString m_hover_message;
    bool m_moved = false;
    bool m_banding = false;
    int m_cursor_kind = 7;
};

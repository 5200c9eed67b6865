#pragma once
// WireCutterTool (tool 210, "Break Connections"): a press on a wire picks
// it (every other wire is unselected); a press on nothing drags a rubber
// band that picks every wire it crosses. On release the picked wires
// are cut, all in one undo step "Break Connections". When a picked wire
// has an end inside a macro the user is warned first; any answer but "OK"
// cuts nothing and records nothing.

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/GraphicTool.h"
#include "platform/panelkit/VBoundingBox.h"

#include <memory>

class DisplayConnection;
class SceneGraphContext;

class WireCutterTool : public GraphicTool {
  public:
    WireCutterTool(SceneGraphContext* context, Toolkit_PBC* toolkit);
    ~WireCutterTool() override;

    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_dragged(const KRVMouseEvent* event) override;
    void mouse_up(const KRVMouseEvent* event) override;
    void draw_self(GraphicCanvasPainter_PBC* painter) override;

    bool inq_banding() const { return m_banding; }
    bool inq_hit_wire() const { return m_hit_wire; }
    const Vector2& inq_drag_delta() const { return m_delta; }

  private:
    // Selects the wires within the selection distance of the point and
    // unselects the others; the redraw area grows by what changed.
    void pick_wires(const Vector2& point);
    void cut_selected();
    void prepare_selected();

    SceneGraphContext* m_context;
    bool m_hit_wire = false;
    bool m_moved = false;
    Vector2 m_press;
    Vector2 m_current;
    Vector2 m_delta;
    BoundingBox m_area;
    bool m_banding = false;
    std::unique_ptr<VBoundingBox> m_band;
};

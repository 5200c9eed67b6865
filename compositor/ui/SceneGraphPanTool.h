#pragma once
// SceneGraphPanTool (tool 123 at zoom level 3, "Global"): the global view
// cannot scroll, so the hand drags the zoom gauge instead, choosing what
// the finer levels will show. The toolkit gives the standard hand at the
// other levels.

#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/GraphicTool.h"

class ZoomLevelGraphic;

class SceneGraphPanTool : public GraphicTool {
  public:
    // gauge: the zoom-level graphic dragged (not owned; null drags nothing).
    SceneGraphPanTool(Toolkit_PBC* toolkit, ZoomLevelGraphic* gauge);

    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_dragged(const KRVMouseEvent* event) override;
    void mouse_up(const KRVMouseEvent* event) override;
    // point moved by the mouse's travel since the press.
    Vector2 offset_point(const Vector2& point) const { return point + m_offset; }

  private:
    ZoomLevelGraphic* m_gauge;
    Vector2 m_press;
    Vector2 m_offset;
    bool m_pressed = false;
};

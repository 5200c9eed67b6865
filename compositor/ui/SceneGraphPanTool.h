#pragma once
// SceneGraphPanTool (tool 123): dragging moves the view with the mouse.
// The view moves through the canvas's set_zoom_xy, so at zoom level 3
// ("Global") it stays where it is, and at levels 1 and 2 the gauge follows.

#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/GraphicTool.h"

class SceneGraphPanTool : public GraphicTool {
  public:
    explicit SceneGraphPanTool(Toolkit_PBC* toolkit);

    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_dragged(const KRVMouseEvent* event) override;

  private:
    Vector2 m_last_screen;
};

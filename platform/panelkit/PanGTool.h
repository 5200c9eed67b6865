#pragma once
// PanGTool: the hand (tool 123): dragging moves the canvas contents with
// the mouse (GraphicCanvas_PBC::pan_image), painting as it goes.

#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/GraphicTool.h"

class PanGTool : public GraphicTool {
  public:
    static constexpr int kId = 123;

    explicit PanGTool(Toolkit_PBC* toolkit = nullptr);
    ~PanGTool() override;

    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_dragged(const KRVMouseEvent* event) override;
    void mouse_up(const KRVMouseEvent* event) override;

  protected:
    // Where the last event was, in screen pixels (the canvas moves under
    // the mouse, so canvas points would not stay put).
    Vector2 m_last_screen;
};

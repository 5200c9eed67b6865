#pragma once
// ZoomInGTool: the magnifier (tool 10). A click doubles the zoom about the
// point clicked; a drag zooms the rectangle dragged out to fill the view;
// with Alt (modifier 8) a click zooms out instead (GraphicCanvas_PBC::
// cmd_zoomout). With `push` the view it leaves goes on the zoom stack.

#include "platform/panelkit/GraphicTool.h"
#include "platform/panelkit/VBoundingBox.h"

class ZoomInGTool : public GraphicTool {
  public:
    static constexpr int kId = 10;

    explicit ZoomInGTool(bool push = true, Toolkit_PBC* toolkit = nullptr);
    ~ZoomInGTool() override;

    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_dragged(const KRVMouseEvent* event) override;
    void mouse_up(const KRVMouseEvent* event) override;
    void draw_self(GraphicCanvasPainter_PBC* painter) override;

  private:
    bool m_push;
    VBoundingBox m_band;
    bool m_dragged = false;
};

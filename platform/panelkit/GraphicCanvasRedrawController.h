#pragma once
// GraphicCanvasRedrawController: the redraw controller of canvases. Every
// canvas registers itself while it exists; redraw paints the pending areas of
// each canvas that has some, in the order the canvases were made.

#include <vector>

#include "platform/panelkit/RedrawController.h"

class GraphicCanvas_PBC;

class GraphicCanvasRedrawController : public RedrawController {
  public:
    static GraphicCanvasRedrawController* inq_redraw_controller();

    void redraw() override;
    void add_canvas(GraphicCanvas_PBC* canvas);
    void remove_canvas(GraphicCanvas_PBC* canvas);
    int inq_num_canvases() const { return static_cast<int>(m_canvases.size()); }

  private:
    GraphicCanvasRedrawController() = default;

    std::vector<GraphicCanvas_PBC*> m_canvases;
};

#pragma once
// PrintPageCanvas: the canvas that stands for a whole printed page. It
// draws nothing itself; the canvases of the page's parts are listed on it
// (not owned) and it passes the start and end of printing on to each.

#include <vector>

#include "platform/panelkit/GraphicCanvas_PBC.h"

class PrintPageCanvas : public GraphicCanvas_PBC {
  public:
    PrintPageCanvas() = default;
    ~PrintPageCanvas() override;

    void add_canvas(GraphicCanvas_PBC* canvas);
    // Forgets every listed canvas (they are not deleted).
    void clear_canvases() { m_canvases.clear(); }
    const std::vector<GraphicCanvas_PBC*>& inq_canvases() const { return m_canvases; }

    // The page itself and every listed canvas.
    void start_printing();
    void stop_printing();

  private:
    std::vector<GraphicCanvas_PBC*> m_canvases;
};

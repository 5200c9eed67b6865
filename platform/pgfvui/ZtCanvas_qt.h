#pragma once
// ZtCanvas: the drawing canvas of the Qt backend: the portable canvas
// (ZtCanvas_PBC) shown in a panelkit GraphicCanvasView.
#include "platform/pgfvui/ZtCanvas_PBC.h"

class GraphicCanvasView;
class QWidget;

class ZtCanvas : public ZtCanvas_PBC {
  public:
    ZtCanvas();
    ~ZtCanvas() override;

    // A new view showing this canvas, a child of parent (owned by the
    // parent, or by the caller when parent is null).
    GraphicCanvasView* create_view(QWidget* parent = nullptr);
    // The partner when it is a Qt view, else null.
    GraphicCanvasView* inq_view() const;
};

#pragma once
// SeqBrowserCanvas: the sequence browser's canvas in the Qt backend: the
// portable browser shown in a panelkit GraphicCanvasView.
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"

class GraphicCanvasView;
class QWidget;

class SeqBrowserCanvas : public SeqBrowserCanvas_PBC {
  public:
    SeqBrowserCanvas();
    ~SeqBrowserCanvas() override;

    // A new view showing this canvas, a child of parent (owned by the
    // parent, or by the caller when parent is null).
    GraphicCanvasView* create_view(QWidget* parent = nullptr);
    // The partner when it is a Qt view, else null.
    GraphicCanvasView* inq_view() const;
};

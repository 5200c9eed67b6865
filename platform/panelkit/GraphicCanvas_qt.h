#pragma once
// GraphicCanvas: the canvas of the Qt backend: the portable canvas plus the
// Qt ways to show and render it.
//
// A canvas is shown by a GraphicCanvasView partnered with it (create_view
// makes one). render draws any area of any canvas into a QPainter, for
// printing and off-screen images, without needing a view; set_ext_dc lets
// printing code hand the canvas the painter of the page being printed.

#include <QImage>
#include <QPainter>
#include <QRectF>

#include "platform/panelkit/GraphicCanvas_PBC.h"

class GraphicCanvasView;
class QWidget;

class GraphicCanvas : public GraphicCanvas_PBC {
  public:
    GraphicCanvas();
    ~GraphicCanvas() override;

    // A new view showing this canvas, a child of parent (owned by the parent,
    // or by the caller when parent is null).
    GraphicCanvasView* create_view(QWidget* parent = nullptr);
    // The partner when it is a Qt view, else null.
    GraphicCanvasView* inq_view() const;

    // Draws the canvas area (canvas units) into the target rectangle of the
    // painter's device, stretched to fill it; nothing for an empty area or
    // target, or a painter that is not active.
    static void render(GraphicCanvas_PBC* canvas, QPainter* painter, const KRVRectangle& area,
                       const QRectF& target);
    // The visible area drawn into a new image of the visible size (ARGB32).
    static QImage render_visible(GraphicCanvas_PBC* canvas);

    // The painter of an outside device (a printer page) while printing;
    // null otherwise. The canvas does not own it.
    void set_ext_dc(QPainter* painter) { m_ext_dc = painter; }
    QPainter* inq_dc() const { return m_ext_dc; }

  private:
    QPainter* m_ext_dc = nullptr;
};

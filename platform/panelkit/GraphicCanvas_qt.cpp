/*
 * Draws canvases through QPainter and pairs a canvas with its Qt view. create_view makes that
 * pairing, while render needs no view and works on the canvas it is given. render_visible sizes an
 * image from the visible screen area and has render fill it.
 */
#include "platform/panelkit/GraphicCanvas_qt.h"

#include <QTransform>

#include "platform/panelkit/GraphicCanvasPainter_qt.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"

GraphicCanvas::GraphicCanvas() = default;

GraphicCanvas::~GraphicCanvas() = default;

GraphicCanvasView* GraphicCanvas::create_view(QWidget* parent) {
    auto* view = new GraphicCanvasView(parent);
    view->set_partner(this);
    return view;
}

GraphicCanvasView* GraphicCanvas::inq_view() const {
    return dynamic_cast<GraphicCanvasView*>(inq_partner());
}

void GraphicCanvas::render(GraphicCanvas_PBC* canvas, QPainter* painter, const KRVRectangle& area,
                           const QRectF& target) {
    if (!canvas || !painter || !painter->isActive() || area.is_empty() || target.isEmpty()) {
        return;
    }
    // Screen pixels of the area (y upward) onto the target (y downward).
    KRVRectangle s = canvas->canvas2screen(area);
    // With s starting at (100, 50), 200 by 100, and a target 400 by 200 at the origin, both scales
    // are 2: screen y 50 lands on 200, the target's bottom, and y 150 on 0, its top.
    double sx = target.width() / s.inq_width();
    double sy = target.height() / s.inq_height();
    QTransform device(sx, 0, 0, -sy, target.left() - s.inq_left() * sx,
                      target.bottom() + s.inq_bottom() * sy);
    painter->save();
    // Intersecting keeps a clip the caller had set, and restore below gives it back.
    painter->setClipRect(target, Qt::IntersectClip);
    GraphicCanvasPainter p(painter, 0);
    p.set_device_transform(device);
    canvas->display(p, area);
    painter->restore();
}

QImage GraphicCanvas::render_visible(GraphicCanvas_PBC* canvas) {
    if (!canvas) {
        return QImage();
    }
    KRVRectangle s = canvas->inq_s_area();
    // Fractions are cut off: 640.8 gives 640 pixels, and the whole area is then squeezed into
    // them.
    int w = static_cast<int>(s.inq_width());
    int h = static_cast<int>(s.inq_height());
    if (w <= 0 || h <= 0) {
        return QImage();
    }
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter qp(&image);
    render(canvas, &qp, canvas->inq_area(), QRectF(0, 0, w, h));
    return image;
}

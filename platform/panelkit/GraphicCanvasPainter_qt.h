#pragma once
// GraphicCanvasPainter: the painter of the Qt backend, drawing through a
// QPainter.
//
// Screen pixels (y upward) reach the device through the device transform:
// by default the flip of a widget of the given height (device y = height -
// screen y); printing and off-screen bitmaps set their own. The QPainter
// belongs to the caller and must outlive the painter; its state is left as
// it was found after each primitive. Images drawn larger than their pixels
// show them as squares; images drawn smaller are smoothed.

#include <QPainter>
#include <QTransform>

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

class GraphicCanvasPainter : public GraphicCanvasPainter_PBC {
  public:
    GraphicCanvasPainter(QPainter* painter, double device_height);
    ~GraphicCanvasPainter() override;

    // Screen pixels to device coordinates.
    void set_device_transform(const QTransform& t) { m_device = t; }
    const QTransform& inq_device_transform() const { return m_device; }
    QPainter* inq_qpainter() const { return m_qp; }
    // A canvas point in device coordinates.
    QPointF to_device(const Vector2& canvas_point) const;

  protected:
    void render_path(PaintOp op, const PainterPath& path, const State& state) override;
    void render_text(const KRVString& text, const Vector2& at, const State& state) override;
    void render_image(const PainterImage& image, const Vector2 corners[4],
                      const State& state) override;

  private:
    void apply_clip(const State& state);
    static QColor qt_colour(const State& state);

    QPainter* m_qp;
    QTransform m_device;
};

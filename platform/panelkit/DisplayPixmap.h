#pragma once
// DisplayPixmap: shows a rasterkit pixmap on a canvas, its bottom-left
// corner at a position (the origin unless set) and `scale` canvas units per
// pixel. The pixmap is not owned and must outlive the graphic or be
// replaced first; a null pixmap shows nothing.

#include "platform/panelkit/DisplayGraphic.h"

class KRVPixmap;

class DisplayPixmap : public DisplayGraphic {
  public:
    explicit DisplayPixmap(KRVPixmap* pixmap = nullptr, double scale = 1.0);
    ~DisplayPixmap() override;

    // A scale of 0 or less is taken as 1. Repaints the old and new areas.
    void set_pixmap(KRVPixmap* pixmap, double scale);
    KRVPixmap* inq_pixmap() const { return m_pixmap; }
    double inq_scale() const { return m_scale; }
    void set_position(const Vector2& bottom_left);

    void set_bounds() override;
    void draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState state) override;

  private:
    KRVPixmap* m_pixmap;
    double m_scale;
    Vector2 m_position;
};

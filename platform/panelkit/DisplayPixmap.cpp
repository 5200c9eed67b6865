/*
 * Keeps a borrowed pixmap, its scale and its position, and turns them into bounds that serve both
 * for repainting and as the place the pixmap is drawn.
 */
#include "platform/panelkit/DisplayPixmap.h"

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/PixmapPainterImage.h"
#include "platform/rasterkit/KRVPixmap.h"

DisplayPixmap::DisplayPixmap(KRVPixmap* pixmap, double scale)
    : m_pixmap(pixmap), m_scale(scale > 0 ? scale : 1.0) {
    set_bounds();
}

DisplayPixmap::~DisplayPixmap() = default;

void DisplayPixmap::set_pixmap(KRVPixmap* pixmap, double scale) {
    need_redraw();
    m_pixmap = pixmap;
    m_scale = scale > 0 ? scale : 1.0;
    set_bounds();
    need_redraw();
}

void DisplayPixmap::set_position(const Vector2& bottom_left) {
    // The first call covers the area being left, the second the area taken up; set_bounds must run
    // between them.
    need_redraw();
    m_position = bottom_left;
    set_bounds();
    need_redraw();
}

void DisplayPixmap::set_bounds() {
    if (!m_pixmap || m_pixmap->is_empty()) {
        m_bounds.set_empty();
        return;
    }
    // A 200 by 100 pixmap at scale 0.5 and position (10, 20) gets the box (10, 20) to (110, 70).
    m_bounds = BoundingBox(m_position, m_position + Vector2(m_pixmap->inq_width() * m_scale,
                                                            m_pixmap->inq_height() * m_scale));
}

void DisplayPixmap::draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState) {
    PixmapPainterImage image(m_pixmap);
    if (!painter || !image.is_valid()) {
        return;
    }
    // The place comes from the stored bounds, so a pixmap resized elsewhere needs set_bounds
    // before it is painted.
    Vector2 lo = m_bounds.inq_min();
    Vector2 hi = m_bounds.inq_max();
    const Vector2 corners[4] = {Vector2(lo.x, hi.y), hi, Vector2(hi.x, lo.y), lo};
    painter->draw_image(image.inq_image(), corners);
}

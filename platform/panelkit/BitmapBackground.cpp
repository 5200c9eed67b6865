/*
 * Works out where a pixmap lies within a visible area and paints it there over a filled ground.
 * Drawing places the image by the whole canvas area, not by the part being redrawn, so a partial
 * redraw puts it in the same place.
 */
#include "platform/panelkit/BitmapBackground.h"

#include <algorithm>

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/PixmapPainterImage.h"
#include "platform/rasterkit/KRVPixmap.h"

BitmapBackground::BitmapBackground() = default;

BitmapBackground::~BitmapBackground() = default;

void BitmapBackground::set_pixmap(KRVPixmap* pixmap) {
    // Resetting the owner to the pointer it already holds would delete the pixmap and keep a
    // dangling pointer.
    if (pixmap == m_pixmap.get()) {
        return;
    }
    m_pixmap.reset(pixmap);
    if (inq_canvas()) {
        inq_canvas()->need_redraw();
    }
}

KRVRectangle BitmapBackground::inq_image_rect(const KRVRectangle& visible) const {
    if (!m_pixmap || m_pixmap->is_empty() || visible.is_empty()) {
        return KRVRectangle();
    }
    double w = m_pixmap->inq_width();
    double h = m_pixmap->inq_height();
    // The smaller ratio makes both sides fit: a 200 by 100 pixmap in a 100 by 100 area gets
    // min(0.5, 1) = 0.5, so it is drawn 100 by 50 with 25 left free above and below.
    double s = std::min(visible.inq_width() / w, visible.inq_height() / h);
    Vector2 size(w * s, h * s);
    Vector2 lo = visible.inq_centre() - size / 2;
    return KRVRectangle(lo, lo + size);
}

void BitmapBackground::draw_self(const KRVRectangle& area, GraphicTool*, KRVDrawState) {
    GraphicCanvasPainter_PBC* painter = inq_painter();
    GraphicCanvas_PBC* canvas = inq_canvas();
    if (!painter || !canvas) {
        return;
    }
    painter->setcolour(m_ground);
    painter->rectfill(area);
    PixmapPainterImage image(m_pixmap.get());
    // Without a usable image the ground filled above is all that shows.
    if (!image.is_valid()) {
        return;
    }
    KRVRectangle r = inq_image_rect(canvas->inq_area());
    const Vector2 corners[4] = {r.inq_top_left(), r.inq_top_right(), r.inq_bottom_right(),
                                r.inq_bottom_left()};
    painter->draw_image(image.inq_image(), corners);
}

double BitmapBackground::get_selection_distance(const Vector2&, unsigned, bool) {
    return -1;
}

bool BitmapBackground::inq_follows_view() const {
    return true;
}

#include "zteditdrawui/tools/DisplayBackgroundPixmap.h"

#include <algorithm>

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/PixmapPainterImage.h"
#include "platform/rasterkit/KRVPixmap.h"

namespace {

// The largest rectangle of the image's aspect inside area, centred in it.
KRVRectangle fit_centred(const KRVPixmap* pixmap, const KRVRectangle& area) {
    if (pixmap == nullptr || pixmap->inq_width() <= 0 || pixmap->inq_height() <= 0 ||
        area.is_empty()) {
        return KRVRectangle();
    }
    const double scale =
        std::min(area.inq_width() / pixmap->inq_width(), area.inq_height() / pixmap->inq_height());
    const double width = pixmap->inq_width() * scale;
    const double height = pixmap->inq_height() * scale;
    const Vector2 centre = area.inq_centre();
    return KRVRectangle(Vector2(centre.x - width / 2, centre.y - height / 2), width, height);
}

}  // namespace

DisplayBackgroundPixmap::DisplayBackgroundPixmap(std::unique_ptr<KRVPixmap> pixmap,
                                                 const KRVRectangle& fit_into)
    : m_pixmap(std::move(pixmap)), m_placement(fit_centred(m_pixmap.get(), fit_into)) {
    set_bounds();
}

DisplayBackgroundPixmap::~DisplayBackgroundPixmap() = default;

void DisplayBackgroundPixmap::set_bounds() {
    m_bounds = m_placement.is_empty() ? BoundingBox() : BoundingBox(m_placement);
}

void DisplayBackgroundPixmap::draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState) {
    if (painter == nullptr || m_placement.is_empty()) {
        return;
    }
    PixmapPainterImage image(m_pixmap.get());
    if (!image.is_valid()) {
        return;
    }
    const Vector2 lo = m_placement.inq_bottom_left();
    const Vector2 hi = m_placement.inq_top_right();
    const Vector2 corners[4] = {Vector2(lo.x, hi.y), hi, Vector2(hi.x, lo.y), lo};
    painter->draw_image(image.inq_image(), corners);
}

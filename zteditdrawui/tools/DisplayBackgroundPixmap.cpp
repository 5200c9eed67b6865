/*
 * Places a background picture on the canvas and draws it over white. An unlocked picture keeps the
 * canvas rectangle given at construction; a locked one keeps a screen box, from which
 * update_bounds works out the canvas rectangle for the current view. Drawing and copying both read
 * the place through inq_placement, which asks inq_bounds and so refreshes a locked picture first.
 */
#include "zteditdrawui/tools/DisplayBackgroundPixmap.h"

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/PixmapPainterImage.h"
#include "platform/rasterkit/KRVPixmap.h"

namespace {

bool has_pixels(const KRVPixmap* pixmap) {
    return pixmap != nullptr && pixmap->inq_width() > 0 && pixmap->inq_height() > 0;
}

}  // namespace

KRVRectangle DisplayBackgroundPixmap::fit_pixmap_to_rect(int width, int height,
                                                         const KRVRectangle& r) {
    // An empty picture has no aspect: refusing it avoids dividing by zero.
    if (width <= 0 || height <= 0 || r.is_empty()) {
        return KRVRectangle();
    }
    const double w = r.inq_width();
    const double h = r.inq_height();
    const double aspect = static_cast<double>(height) / width;
    const Vector2 lo = r.inq_bottom_left();
    // The picture is proportionally at least as wide as r, so it takes the full height and
    // overhangs equally left and right. A 200 by 100 picture on a 100 by 100 square at 0 becomes
    // 200 wide, starting at x = -50.
    if (aspect <= h / w) {
        const double fitted_w = h / aspect;
        return KRVRectangle(Vector2(lo.x + (w - fitted_w) / 2, lo.y), fitted_w, h);
    }
    const double fitted_h = aspect * w;
    return KRVRectangle(Vector2(lo.x, lo.y + (h - fitted_h) / 2), w, fitted_h);
}

DisplayBackgroundPixmap::DisplayBackgroundPixmap(std::unique_ptr<KRVPixmap> pixmap)
    : m_pixmap(std::move(pixmap)) {
    // No bounds are set here: they need a canvas, which update_bounds looks for later.
    set_locked_state(has_pixels(m_pixmap.get()));
}

DisplayBackgroundPixmap::DisplayBackgroundPixmap(std::unique_ptr<KRVPixmap> pixmap,
                                                 const KRVRectangle& fit_into)
    : m_pixmap(std::move(pixmap)) {
    if (has_pixels(m_pixmap.get())) {
        const KRVRectangle r =
            fit_pixmap_to_rect(m_pixmap->inq_width(), m_pixmap->inq_height(), fit_into);
        m_bounds = r.is_empty() ? BoundingBox() : BoundingBox(r);
    }
}

DisplayBackgroundPixmap::DisplayBackgroundPixmap(std::shared_ptr<KRVPixmap> pixmap, bool locked,
                                                 const KRVRectangle& bounds)
    : m_pixmap(std::move(pixmap)) {
    set_locked_state(locked);
    // A locked copy ignores the rectangle, since its bounds come from its own screen box.
    if (!locked && !bounds.is_empty()) {
        m_bounds = BoundingBox(bounds);
    }
}

DisplayBackgroundPixmap::~DisplayBackgroundPixmap() = default;

KRVRectangle DisplayBackgroundPixmap::inq_placement() const {
    const BoundingBox b = inq_bounds();
    return b.is_empty() ? KRVRectangle() : b.inq_rectangle();
}

std::unique_ptr<DisplayBackgroundPixmap> DisplayBackgroundPixmap::copy_detached() const {
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<DisplayBackgroundPixmap>(
        new DisplayBackgroundPixmap(m_pixmap, inq_locked_to_window(), inq_placement()));
}

void DisplayBackgroundPixmap::update_bounds() {
    GraphicCanvas_PBC* canvas = inq_canvas();
    if (!inq_locked_to_window() || canvas == nullptr || !has_pixels(m_pixmap.get())) {
        return;
    }
    // The visible area is taken only once. Taking it again would make the picture refit the window
    // instead of keeping its place.
    if (m_screen_box.is_empty()) {
        const KRVRectangle visible = canvas->inq_s_area();
        if (visible.is_empty()) {
            return;
        }
        m_screen_box = BoundingBox(visible);
    }
    // Worked out afresh each time: at twice the zoom, the same screen box covers half the width in
    // canvas units.
    m_bounds = BoundingBox(canvas->screen2canvasarea(m_screen_box.inq_rectangle()));
}

void DisplayBackgroundPixmap::draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState) {
    const KRVRectangle placed = inq_placement();
    if (painter == nullptr || placed.is_empty()) {
        return;
    }
    PixmapPainterImage image(m_pixmap.get());
    if (!image.is_valid()) {
        return;
    }
    // White first, so transparent parts of the picture show white rather
    // than the canvas's colour.
    painter->setcolour(KRVColour(1.0));
    painter->rectfill(placed);
    const Vector2 lo = placed.inq_bottom_left();
    const Vector2 hi = placed.inq_top_right();
    // Clockwise from the top left, with y growing upwards.
    const Vector2 corners[4] = {Vector2(lo.x, hi.y), hi, Vector2(hi.x, lo.y), lo};
    painter->draw_image(image.inq_image(), corners);
}

/*
 * Painting finds the whole screen pixels the image covers, maps that rectangle's corners back into
 * the image's unit square and has the mipmap render just that part. render_for keeps the result
 * together with the view and corners it was made for; draw_self calls it first, then paints the
 * kept pixmap over the same screen rectangle. The buffer inherited from the base plays no part.
 */
#include "platform/panelkit/DisplayMipMap.h"

#include <algorithm>
#include <cmath>

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/PixmapPainterImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/MipMap.h"

// m_image is the pointer used for all access; m_owned only ties the image's lifetime to the
// graphic when take is true.
DisplayMipMap::DisplayMipMap(MipMap* image, bool take) : m_image(image) {
    if (take) {
        m_owned.reset(image);
    }
    if (m_image) {
        set_place(m_image->get_frame());
    }
}

DisplayMipMap::~DisplayMipMap() = default;

void DisplayMipMap::forget_render() {
    // An empty m_render is enough to force the next render, as render_for tests it before
    // comparing the view.
    m_render.reset();
    m_render_area = KRVRectangle();
    m_render_zoom = 0;
}

bool DisplayMipMap::render_for(const GraphicCanvasPainter_PBC* painter) {
    if (!m_image || !m_image->inq_is_loaded()) {
        return false;
    }
    const KRVRectangle shown = inq_visible_screen_area(painter);
    if (shown.is_empty()) {
        return false;
    }
    // Whole screen pixels, so the render lands on the pixel grid.
    const KRVRectangle area(Vector2(std::floor(shown.inq_left()), std::floor(shown.inq_bottom())),
                            Vector2(std::ceil(shown.inq_right()), std::ceil(shown.inq_top())));
    const Vector2 corners[3] = {inq_bottom_left(), inq_top_left(), inq_top_right()};
    // Changed pixels in the image are not noticed here; they need forget_render.
    if (m_render && area == m_render_area && painter->inq_zoom() == m_render_zoom &&
        painter->inq_view_origin() == m_render_origin && corners[0] == m_render_corners[0] &&
        corners[1] == m_render_corners[1] && corners[2] == m_render_corners[2]) {
        return true;
    }
    // Canvas point -> the image's unit square: p = bl + u across + v up.
    const Vector2 across = inq_top_right() - inq_top_left();
    const Vector2 up = inq_top_left() - inq_bottom_left();
    const double det = across.x * up.y - across.y * up.x;
    // Written as a negation so that a NaN determinant is refused along with a flat place; to_unit
    // divides by it.
    if (!(std::fabs(det) > 1e-12)) {
        return false;
    }
    auto to_unit = [&](const Vector2& screen) {
        // Solves d = u across + v up by Cramer's rule. With across (4, 0), up (0, 2) and d (1, 1),
        // det is 8 and the result (0.25, 0.5).
        const Vector2 d = painter->screen2canvas(screen) - inq_bottom_left();
        return Vector2((d.x * up.y - d.y * up.x) / det, (across.x * d.y - across.y * d.x) / det);
    };
    const Vector2 points[4] = {to_unit(area.inq_top_left()), to_unit(area.inq_top_right()),
                               to_unit(area.inq_bottom_right()), to_unit(area.inq_bottom_left())};
    const double zoom = painter->inq_zoom();
    // The size of the whole image on screen, not of the shown part: 300 units at zoom 0.5 make 150
    // pixels.
    const int whole_w = std::max(1, static_cast<int>(std::lround(across.length() * zoom)));
    const int whole_h = std::max(1, static_cast<int>(std::lround(up.length() * zoom)));
    std::unique_ptr<KRVPixmap> render(m_image->create_pixmap(points, whole_w, whole_h));
    if (!render) {
        return false;
    }
    // Stored only on success, so a failed render leaves the earlier one paired with its own view.
    m_render = std::move(render);
    m_render_area = area;
    m_render_zoom = zoom;
    m_render_origin = painter->inq_view_origin();
    for (int i = 0; i < 3; ++i) {
        m_render_corners[i] = corners[i];
    }
    return true;
}

void DisplayMipMap::draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState) {
    if (!painter || !is_visible() || !render_for(painter)) {
        return;
    }
    PixmapPainterImage image(m_render.get());
    if (!image.is_valid()) {
        return;
    }
    const Vector2 corners[4] = {painter->screen2canvas(m_render_area.inq_top_left()),
                                painter->screen2canvas(m_render_area.inq_top_right()),
                                painter->screen2canvas(m_render_area.inq_bottom_right()),
                                painter->screen2canvas(m_render_area.inq_bottom_left())};
    painter->draw_image(image.inq_image(), corners);
}

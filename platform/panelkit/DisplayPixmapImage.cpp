/*
 * Holds three corners and an owned pixel buffer, and paints the buffer into the parallelogram they
 * span. The fourth corner is derived wherever it is needed, and moving the corners recomputes the
 * bounds between two redraw requests, so both old and new areas are covered. Filling the buffer
 * and asking for the repaint afterwards is left to the caller of allocate_buffer.
 */
#include "platform/panelkit/DisplayPixmapImage.h"

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/PixmapPainterImage.h"
#include "platform/rasterkit/KRVPixmap.h"

DisplayPixmapImage::DisplayPixmapImage() = default;

DisplayPixmapImage::~DisplayPixmapImage() = default;

KRVPixmap* DisplayPixmapImage::allocate_buffer(int width, int height) {
    if (width < 1 || height < 1) {
        return nullptr;
    }
    // A buffer that already fits is returned with its old pixels; nothing clears it.
    if (m_buffer && m_buffer->inq_width() == width && m_buffer->inq_height() == height &&
        m_buffer->inq_pixel_type() == kPixTypeRGBA8) {
        return m_buffer.get();
    }
    auto buffer = std::make_unique<KRVPixmap>(width, height, kPixTypeRGBA8);
    // On failure the former buffer stays in place, although the caller gets null.
    if (!buffer->inq_is_valid()) {
        return nullptr;
    }
    // Frees the former buffer, so pointers obtained from it earlier must no longer be used.
    m_buffer = std::move(buffer);
    return m_buffer.get();
}

void DisplayPixmapImage::set_buffer(KRVPixmap* pixmap) {
    m_buffer.reset(pixmap);
    need_redraw();
}

void DisplayPixmapImage::set_corners(const Vector2& bottom_left, const Vector2& top_left,
                                     const Vector2& top_right) {
    need_redraw();
    m_bottom_left = bottom_left;
    m_top_left = top_left;
    m_top_right = top_right;
    set_bounds();
    need_redraw();
}

void DisplayPixmapImage::set_place(const KRVRectangle& place) {
    set_corners(place.inq_bottom_left(), place.inq_top_left(), place.inq_top_right());
}

void DisplayPixmapImage::set_bounds() {
    BoundingBox b;
    b.add(m_bottom_left);
    b.add(m_top_left);
    b.add(m_top_right);
    // Bottom-right follows from the other three: (0, 0), (1, 2) and (5, 2) give (4, 0), and the
    // box runs from (0, 0) to (5, 2).
    b.add(m_bottom_left + (m_top_right - m_top_left));
    m_bounds = b;
}

KRVRectangle DisplayPixmapImage::inq_visible_screen_area(
    const GraphicCanvasPainter_PBC* painter) const {
    if (!painter) {
        return KRVRectangle();
    }
    // Intersects boxes, not the parallelogram itself, so for a slanted image the answer can
    // include pixels outside it.
    BoundingBox shown = inq_bounds() & painter->inq_bounds();
    if (shown.is_empty()) {
        return KRVRectangle();
    }
    return KRVRectangle(painter->canvas2screen(shown.inq_min()),
                        painter->canvas2screen(shown.inq_max()));
}

void DisplayPixmapImage::draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState) {
    PixmapPainterImage image(m_buffer.get());
    if (!painter || !image.is_valid() || !is_visible()) {
        return;
    }
    const Vector2 corners[4] = {m_top_left, m_top_right, m_bottom_left + (m_top_right - m_top_left),
                                m_bottom_left};
    painter->draw_image(image.inq_image(), corners);
}

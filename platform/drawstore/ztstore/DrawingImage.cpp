/*
 * Draws a drawing into a pixmap and places that pixmap on a target. render fills m_cache by one of
 * two paths: BeautyRegionDrawableUpdate without a trace colour, or a tint of the grey pixmap with
 * one. compositeAffine calls render when the cache is missing or its modification count is old,
 * then hands the pixmap to AffineRenderer. The trace setters only drop the cache, so the cost of a
 * change falls on the next draw unless completeLuts is called first.
 */
#include "platform/drawstore/ztstore/DrawingImage.h"

#include <cmath>

#include "platform/drawstore/ztstore/BeautyRegionDrawableUpdate.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/rasterkit/AffineRenderer.h"
#include "platform/rasterkit/KRVPixmap.h"

DrawingImage::DrawingImage(const Drawing* drawing, const LCol2VisAttArray* maps, const Lut*,
                           bool paint, bool lines, bool reg, bool transparent_clear)
    : m_drawing(drawing),
      m_maps(maps),
      m_paint(paint),
      m_lines(lines),
      m_reg(reg),
      m_transparent_clear(transparent_clear) {}

DrawingImage::~DrawingImage() = default;

int DrawingImage::inq_width() const {
    return m_drawing ? m_drawing->inq_width() : 0;
}

int DrawingImage::inq_height() const {
    return m_drawing ? m_drawing->inq_height() : 0;
}

void DrawingImage::setTraceColour(const KRVColour& colour) {
    m_trace = colour;
    m_cache.reset();
}

void DrawingImage::clearTraceColour() {
    m_trace.reset();
    m_cache.reset();
}

void DrawingImage::completeLuts() {
    render();
}

void DrawingImage::render() {
    m_cache.reset();
    if (!m_drawing) {
        return;
    }
    // The count is stored with the pixels it belongs to; compositeAffine compares the two, so a
    // later edit of the drawing forces a new rendering.
    m_cache_count = m_drawing->inq_modification_count();
    if (!m_trace) {
        BeautyRegionDrawableUpdate u(m_drawing, IntZoom2(), IntVector2(), m_maps, m_paint, m_lines,
                                     m_reg, false, m_transparent_clear, -1, -1, nullptr);
        if (u.update()) {
            m_cache = u.get_allocated_pixmap();
        }
        return;
    }
    const KRVPixmap* grey = m_drawing->inq_grey_pixmap();
    if (!grey) {
        return;
    }
    const int w = grey->inq_width();
    const int h = grey->inq_height();
    auto out = std::make_unique<KRVPixmap>(w, h, kPixTypeRGBA8);
    if (!out->inq_is_valid()) {
        return;
    }
    const double c[3] = {m_trace->inq_red(), m_trace->inq_green(), m_trace->inq_blue()};
    for (int row = 0; row < h; ++row) {
        const unsigned char* g = grey->inq_row_RO(row);
        unsigned char* o = out->inq_row(row);
        for (int x = 0; x < w; ++x, o += 4) {
            // Darkness serves as alpha. For grey 55 it is 200 / 255, so a red of 0.5 is stored as
            // 100 beside an alpha of 200. Colour components must lie in 0 to 1 for the result to
            // fit a byte.
            const double a = (255 - g[x]) / 255.0;
            for (int k = 0; k < 3; ++k) {
                o[k] = static_cast<unsigned char>(std::lround(c[k] * a * 255.0));
            }
            o[3] = static_cast<unsigned char>(255 - g[x]);
        }
    }
    m_cache = std::move(out);
}

bool DrawingImage::compositeAffine(double x3, double y3, double x0, double y0, double x1, double y1,
                                   DirectTarget& target, int flags) {
    KRVPixmap* out = target.inq_target_pixmap();
    if (!m_drawing || !out) {
        return false;
    }
    // A render that failed leaves m_cache null, so each later draw tries again.
    if (!m_cache || m_cache_count != m_drawing->inq_modification_count()) {
        render();
    }
    const bool high = inq_high_quality() || target.inq_high_quality();
    const auto mode = (flags & kReplace) ? AffineRenderer::kReplace : AffineRenderer::kOver;
    // Stands in when rendering gave no pixmap, because the renderer takes a reference.
    KRVPixmap none;
    return AffineRenderer::render(m_cache ? *m_cache : none, Vector2(x3, y3), Vector2(x0, y0),
                                  Vector2(x1, y1), *out, high, mode);
}

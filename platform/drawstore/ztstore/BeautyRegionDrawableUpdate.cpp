/*
 * Renders a drawing, or one area of it, into a new four-byte-per-pixel pixmap. update() settles
 * the pixel window first, then allocates, sets origin and dpi, and lets a DrawingComposer fill the
 * rows in parallel bands. Clip, white backing and highlight are applied per pixel on top of that.
 * The result waits in m_out until get_allocated_pixmap() moves it out, so a set_area() call has to
 * come before update() to count.
 */
#include "platform/drawstore/ztstore/BeautyRegionDrawableUpdate.h"

#include <new>

#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingComposer.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"

BeautyRegionDrawableUpdate::BeautyRegionDrawableUpdate(
    const Drawing* drawing, const IntZoom2&, const IntVector2& size, const LCol2VisAttArray* maps,
    bool paint, bool lines, bool reg, bool, bool transparent_clear, int hilite_layer,
    int hilite_region, const DrawOneBitRLERunArray* clip)
    : m_drawing(drawing),
      m_size(size),
      m_maps(maps),
      m_paint(paint),
      m_lines(lines),
      m_reg(reg),
      m_transparent_clear(transparent_clear),
      m_hilite_layer(hilite_layer),
      m_hilite_region(hilite_region),
      m_clip(clip) {}

BeautyRegionDrawableUpdate::~BeautyRegionDrawableUpdate() = default;

void BeautyRegionDrawableUpdate::set_area(const IntRect& area) {
    m_has_area = true;
    m_area = area;
}

bool BeautyRegionDrawableUpdate::update() {
    if (!m_drawing) {
        return false;
    }
    // The drawing pixel at the pixmap's bottom-left corner.
    int ax = 0;
    int ay = 0;
    // Width and height fall back to the drawing's separately, so a size of 200 x 0 gives 200 by
    // the full height.
    int w = m_size.x > 0 ? m_size.x : m_drawing->inq_width();
    int h = m_size.y > 0 ? m_size.y : m_drawing->inq_height();
    if (m_has_area) {
        const IntRect a =
            m_area.intersection(IntRect(m_drawing->inq_height(), 0, 0, m_drawing->inq_width()));
        if (a.rect_is_empty()) {
            return false;
        }
        ax = a.x1;
        ay = a.y1;
        w = a.x2 - a.x1;
        h = a.y2 - a.y1;
    }
    if (w <= 0 || h <= 0) {
        return false;
    }
    // Every pixel is written below, so the memory is not cleared first.
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    auto* cells = new (std::nothrow) unsigned char[bytes];
    if (!cells) {
        return false;
    }
    auto out = std::make_unique<KRVPixmap>(w, h, kPixTypeRGBA8, cells, true);
    if (!out->inq_is_valid() || out->is_empty()) {
        return false;
    }
    const BitmapAlignment& align = m_drawing->inq_align_info();
    Vector2 origin = align.inq_fc_origin();
    if (ax != 0 || ay != 0) {
        // Pixel offsets become field units: with d = 25, ax = 50 moves the origin by 2. A density
        // that isn't positive counts as 1, which avoids dividing by zero.
        const double d = align.inq_dpcasi() > 0 ? align.inq_dpcasi() : 1.0;
        origin = Vector2(origin.x + ax / d, origin.y + ay / d);
    }
    out->set_origin(origin);
    out->set_dpi(align.inq_dpi(), 1.0);
    const DrawingComposer composer(m_drawing, m_maps, m_paint, m_lines, m_reg);
    const RegionLayerSet* layers = m_drawing->inq_layers();
    const RegionLayer* hl =
        layers && m_hilite_region >= 0 ? layers->inq_layer(m_hilite_layer) : nullptr;
    KRVPixmap* o = out.get();
    // When false, compose_row's output is already final and the pixel loop is skipped.
    const bool per_pixel = m_clip || !m_transparent_clear || hl;
    PixelParallel::for_range(h, 16, [&](int row0, int row1) {
        // Local to each call, so bands running in parallel share no cache.
        DrawingComposer::RowCache cache;
        for (int row = row0; row < row1; ++row) {
            // Pixmap rows run downwards while y runs up: with ay = 10 and h = 4, row 0 is y 13 and
            // row 3 is y 10.
            const int y = ay + h - 1 - row;
            uint8_t* px = o->inq_row(row);
            if (!m_clip) {
                composer.compose_row(y, ax, ax + w, px, cache);
            }
            if (!per_pixel) {
                continue;
            }
            for (int x = ax; x < ax + w; ++x, px += 4) {
                if (m_clip) {
                    px[0] = px[1] = px[2] = px[3] = 0;
                    // Pixels outside the clip skip the white and highlight steps too, staying all
                    // zero.
                    if (!m_clip->is_set(x, y)) {
                        continue;
                    }
                    composer.compose(x, y, px);
                }
                if (!m_transparent_clear) {
                    // Over white.
                    const int a = px[3];
                    // Colours are premultiplied, so white adds just 255 - a: 64 at alpha 128
                    // becomes 191.
                    for (int c = 0; c < 3; ++c) {
                        px[c] = static_cast<uint8_t>(px[c] + (255 - a));
                    }
                    px[3] = 255;
                }
                // Must follow the white step, since it inverts against the current alpha;
                // subtracting from alpha, not 255, keeps the colour premultiplied.
                if (hl && hl->label_at(x, y) == static_cast<zt_region>(m_hilite_region)) {
                    for (int c = 0; c < 3; ++c) {
                        px[c] = static_cast<uint8_t>(px[3] - px[c]);
                    }
                }
            }
        }
    });
    m_out = std::move(out);
    return true;
}

std::unique_ptr<KRVPixmap> BeautyRegionDrawableUpdate::get_allocated_pixmap() {
    return std::move(m_out);
}

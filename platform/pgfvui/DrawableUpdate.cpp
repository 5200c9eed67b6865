#include "platform/pgfvui/DrawableUpdate.h"

#include <algorithm>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"

DrawableUpdate::DrawableUpdate(const Drawing* drawing, const IntZoom2& zoom,
                               const IntVector2& offset)
    : m_drawing(drawing), m_zoom(zoom), m_offset(offset) {}

DrawableUpdate::~DrawableUpdate() = default;

void DrawableUpdate::set_area(const IntRect& area) {
    m_has_area = true;
    m_area = area;
}

IntRect DrawableUpdate::inq_area() const {
    if (!m_drawing) {
        return IntRect();
    }
    const int dw = m_drawing->inq_width();
    const int dh = m_drawing->inq_height();
    IntRect a = m_has_area ? m_area : IntRect(m_offset, IntVector2(dw, dh));
    a.x1 = std::clamp(a.x1, 0, dw);
    a.x2 = std::clamp(a.x2, 0, dw);
    a.y1 = std::clamp(a.y1, 0, dh);
    a.y2 = std::clamp(a.y2, 0, dh);
    return a.rect_is_empty() ? IntRect() : a;
}

void DrawableUpdate::finish(KRVPixmap&) {}

bool DrawableUpdate::update() {
    const IntRect a = inq_area();
    if (a.rect_is_empty()) {
        return false;
    }
    const int xm = m_zoom.inq_x_mag();
    const int xr = m_zoom.inq_x_red();
    const int ym = m_zoom.inq_y_mag();
    const int yr = m_zoom.inq_y_red();
    const int sw = a.get_width();
    const int sh = a.get_height();
    const int64_t w64 = static_cast<int64_t>(sw) * xm / xr;
    const int64_t h64 = static_cast<int64_t>(sh) * ym / yr;
    if (w64 <= 0 || h64 <= 0 || w64 > 65536 || h64 > 65536) {
        return false;
    }
    const int w = static_cast<int>(w64);
    const int h = static_cast<int>(h64);
    auto out = std::make_unique<KRVPixmap>(w, h, kPixTypeRGBA8);
    if (!out->inq_is_valid()) {
        return false;
    }
    prepare();
    // Each output column's source columns (relative to the area).
    std::vector<int> col0(static_cast<size_t>(w));
    std::vector<int> col1(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        const int c0 = static_cast<int>(static_cast<int64_t>(x) * xr / xm);
        const int c1 = static_cast<int>(static_cast<int64_t>(x + 1) * xr / xm);
        col0[static_cast<size_t>(x)] = c0;
        col1[static_cast<size_t>(x)] = std::min(sw, std::max(c0 + 1, c1));
    }
    KRVPixmap* o = out.get();
    PixelParallel::for_range(h, 8, [&](int r0, int r1) {
        std::vector<uint8_t> rows;
        int cached_y0 = -1;
        int cached_n = 0;
        for (int row = r0; row < r1; ++row) {
            const int py = h - 1 - row;
            const int sy0 = static_cast<int>(static_cast<int64_t>(py) * yr / ym);
            const int sy1 = std::min(
                sh, std::max(sy0 + 1, static_cast<int>(static_cast<int64_t>(py + 1) * yr / ym)));
            const int n = sy1 - sy0;
            // Magnified rows repeat the row above them: compose it once.
            if (sy0 != cached_y0 || n != cached_n) {
                rows.resize(static_cast<size_t>(n) * sw * 4);
                for (int i = 0; i < n; ++i) {
                    compose_row(a.y1 + sy0 + i, a.x1, a.x2,
                                rows.data() + static_cast<size_t>(i) * sw * 4);
                }
                cached_y0 = sy0;
                cached_n = n;
            }
            uint8_t* px = o->inq_row(row);
            for (int x = 0; x < w; ++x, px += 4) {
                const int c0 = col0[static_cast<size_t>(x)];
                const int c1 = col1[static_cast<size_t>(x)];
                if (n == 1 && c1 - c0 == 1) {
                    std::copy_n(rows.data() + static_cast<size_t>(c0) * 4, 4, px);
                    continue;
                }
                if (n == 2 && c1 - c0 == 2) {
                    // Halving both ways, the common fit-to-window case.
                    const uint8_t* a = rows.data() + static_cast<size_t>(c0) * 4;
                    const uint8_t* b = a + static_cast<size_t>(sw) * 4;
                    for (int k = 0; k < 4; ++k) {
                        px[k] = static_cast<uint8_t>(
                            (unsigned(a[k]) + a[k + 4] + b[k] + b[k + 4] + 2) >> 2);
                    }
                    continue;
                }
                unsigned sum[4] = {0, 0, 0, 0};
                for (int i = 0; i < n; ++i) {
                    const uint8_t* c = rows.data() + (static_cast<size_t>(i) * sw + c0) * 4;
                    for (int sx = c0; sx < c1; ++sx, c += 4) {
                        sum[0] += c[0];
                        sum[1] += c[1];
                        sum[2] += c[2];
                        sum[3] += c[3];
                    }
                }
                const unsigned cnt = static_cast<unsigned>(n * (c1 - c0));
                for (int k = 0; k < 4; ++k) {
                    px[k] = static_cast<uint8_t>((sum[k] + cnt / 2) / cnt);
                }
            }
        }
    });
    finish(*out);
    m_out = std::move(out);
    return true;
}

std::unique_ptr<KRVPixmap> DrawableUpdate::get_allocated_pixmap() {
    return std::move(m_out);
}

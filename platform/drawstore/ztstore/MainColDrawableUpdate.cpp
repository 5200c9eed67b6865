/*
 * Reduces or repeats composed drawing pixels into a new pixmap. update() sizes the output, works
 * out which source columns feed each output column, then composes the source rows band by band and
 * turns each cell into one pixel by copy, table or division. The result waits in m_out until
 * get_allocated_pixmap() moves it out, so a second fetch without another successful update() gives
 * null.
 */
#include "platform/drawstore/ztstore/MainColDrawableUpdate.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingComposer.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"

namespace {

// Whether every source pixel of a cell (columns c0 ... c1 - 1 of the first
// nrows rows of width sw) is the same: their mean is then that pixel.
bool cell_is_uniform(const uint8_t* rows, int sw, int c0, int c1, int nrows) {
    // Read before the loops, so the cell must hold at least one pixel; update() tests that before
    // calling.
    uint32_t first;
    std::memcpy(&first, rows + static_cast<size_t>(c0) * 4, 4);
    for (int i = 0; i < nrows; ++i) {
        const uint8_t* c = rows + (static_cast<size_t>(i) * sw + c0) * 4;
        for (int sx = c0; sx < c1; ++sx, c += 4) {
            uint32_t v;
            std::memcpy(&v, c, 4);
            if (v != first) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

MainColDrawableUpdate::MainColDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom,
                                             const IntVector2& offset, const LCol2VisAttArray* maps,
                                             bool, bool paint, bool lines, bool reg)
    : m_drawing(drawing),
      m_zoom(zoom),
      m_offset(offset),
      m_maps(maps),
      m_paint(paint),
      m_lines(lines),
      m_reg(reg) {}

// Defined here because the header only forward-declares KRVPixmap, and deleting m_out needs the
// full type.
MainColDrawableUpdate::~MainColDrawableUpdate() = default;

bool MainColDrawableUpdate::update() {
    if (!m_drawing) {
        return false;
    }
    const int xm = m_zoom.inq_x_mag();
    const int xr = m_zoom.inq_x_red();
    const int ym = m_zoom.inq_y_mag();
    const int yr = m_zoom.inq_y_red();
    const int dw = m_drawing->inq_width();
    const int dh = m_drawing->inq_height();
    // A negative offset counts as 0; one at or past the drawing's size leaves no pixels and ends
    // in the empty-output return below.
    const int ox = std::clamp(m_offset.x, 0, dw);
    const int oy = std::clamp(m_offset.y, 0, dh);
    // The product is taken in 64 bits so that it cannot overflow before the division. At 1/2, 101
    // source columns give 50, and the odd last one is not drawn.
    const int w = static_cast<int>(static_cast<int64_t>(dw - ox) * xm / xr);
    const int h = static_cast<int>(static_cast<int64_t>(dh - oy) * ym / yr);
    if (w <= 0 || h <= 0) {
        return false;
    }
    auto out = std::make_unique<KRVPixmap>(w, h, kPixTypeRGBA8);
    if (!out->inq_is_valid()) {
        return false;
    }
    const DrawingComposer composer(m_drawing, m_maps, m_paint, m_lines, m_reg);
    KRVPixmap* o = out.get();
    const int sw = dw - ox;
    // Each output column's source columns, and the rounded mean of a full
    // cell by table, so the pixel loop does no division.
    std::vector<int> col0(static_cast<size_t>(w));
    std::vector<int> col1(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        // At 1/2, x = 3 covers source columns 6 and 7. At 3/1, x = 4 starts and ends at column 1,
        // so the max() below widens the empty span to that one column. Both ends are stored
        // relative to ox, since the composed rows start there.
        const int sx0 = ox + static_cast<int>(static_cast<int64_t>(x) * xr / xm);
        const int sx1 = ox + static_cast<int>(static_cast<int64_t>(x + 1) * xr / xm);
        col0[static_cast<size_t>(x)] = sx0 - ox;
        col1[static_cast<size_t>(x)] = std::min(dw, std::max(sx0 + 1, sx1)) - ox;
    }
    const unsigned cell = static_cast<unsigned>(std::max(1, xr / xm) * std::max(1, yr / ym));
    std::vector<uint8_t> mean;
    // Only whole-number shrinking on both axes gives equal cells, so only then can one table
    // serve. Halving both ways makes cell 4 and 1021 entries, for sums 0 to 1020; sum 10 gives (10
    // + 2) / 4 = 3.
    if (xr % xm == 0 && yr % ym == 0 && cell <= 1024) {
        mean.resize(255 * cell + 1);
        for (unsigned sum = 0; sum < mean.size(); ++sum) {
            mean[sum] = static_cast<uint8_t>((sum + cell / 2) / cell);
        }
    }
    PixelParallel::for_range(h, 8, [&](int r0, int r1) {
        // The source rows of one output row, composed a row at a time.
        std::vector<uint8_t> rows;
        // The row buffer and the cache belong to one band; what bands share is only read, apart
        // from the output, where each writes its own rows.
        DrawingComposer::RowCache cache;
        for (int row = r0; row < r1; ++row) {
            // Output row 0 is the top one, while drawing rows count up from the bottom.
            const int py = h - 1 - row;
            const int sy0 = oy + static_cast<int>(static_cast<int64_t>(py) * yr / ym);
            const int sy1 = std::min(
                dh,
                std::max(sy0 + 1, oy + static_cast<int>(static_cast<int64_t>(py + 1) * yr / ym)));
            const int nrows = std::max(0, sy1 - sy0);
            rows.resize(static_cast<size_t>(nrows) * sw * 4);
            for (int i = 0; i < nrows; ++i) {
                composer.compose_row(sy0 + i, ox, dw, rows.data() + static_cast<size_t>(i) * sw * 4,
                                     cache);
            }
            uint8_t* px = o->inq_row(row);
            for (int x = 0; x < w; ++x, px += 4) {
                const int c0 = col0[static_cast<size_t>(x)];
                const int c1 = col1[static_cast<size_t>(x)];
                unsigned sum[4] = {0, 0, 0, 0};
                // The table test matters: shrinking by 5/2 on both axes also makes cell 4 by
                // integer division, but leaves the table empty.
                if (nrows == 2 && c1 - c0 == 2 && cell == 4 && !mean.empty()) {
                    // The fit-to-window case: halving both ways.
                    const uint8_t* a = rows.data() + static_cast<size_t>(c0) * 4;
                    const uint8_t* b = a + static_cast<size_t>(sw) * 4;
                    // Four equal pixels average to themselves.
                    uint32_t q[4];
                    std::memcpy(q, a, 8);
                    std::memcpy(q + 2, b, 8);
                    if (q[0] == q[1] && q[0] == q[2] && q[0] == q[3]) {
                        std::memcpy(px, q, 4);
                        continue;
                    }
                    for (int k = 0; k < 4; ++k) {
                        px[k] = mean[static_cast<unsigned>(a[k] + a[k + 4] + b[k] + b[k + 4])];
                    }
                    continue;
                }
                // The copy equals the rounded mean, as (n * v + n / 2) / n is v. When enlarging,
                // every cell is a single pixel and ends here.
                if (c1 > c0 && nrows > 0 && cell_is_uniform(rows.data(), sw, c0, c1, nrows)) {
                    std::memcpy(px, rows.data() + static_cast<size_t>(c0) * 4, 4);
                    continue;
                }
                for (int i = 0; i < nrows; ++i) {
                    const uint8_t* c = rows.data() + (static_cast<size_t>(i) * sw + c0) * 4;
                    for (int sx = c0; sx < c1; ++sx, c += 4) {
                        for (int k = 0; k < 4; ++k) {
                            sum[k] += c[k];
                        }
                    }
                }
                const unsigned n = static_cast<unsigned>(nrows * std::max(0, c1 - c0));
                if (n == cell && !mean.empty()) {
                    for (int k = 0; k < 4; ++k) {
                        px[k] = mean[sum[k]];
                    }
                } else {
                    // Cell sizes vary at ratios such as 2/3, where columns cover one and two
                    // source pixels in turn, so the divisor is the actual count.
                    for (int k = 0; k < 4; ++k) {
                        px[k] = static_cast<uint8_t>(n ? (sum[k] + n / 2) / n : 0);
                    }
                }
            }
        }
    });
    // Set only after all rows are written; a failed call leaves an earlier pixmap in place.
    m_out = std::move(out);
    return true;
}

std::unique_ptr<KRVPixmap> MainColDrawableUpdate::get_allocated_pixmap() {
    return std::move(m_out);
}

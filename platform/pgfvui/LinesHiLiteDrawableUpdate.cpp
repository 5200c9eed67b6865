#include "platform/pgfvui/LinesHiLiteDrawableUpdate.h"

#include <algorithm>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"

LinesHiLiteDrawableUpdate::LinesHiLiteDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom,
                                                     const IntVector2& offset, int layer,
                                                     const DrawRegionList& regions,
                                                     const KRVColour& colour, int width,
                                                     double opacity)
    : HiLiteDrawableUpdate(drawing, zoom, offset, layer, regions, colour, opacity),
      m_width(std::max(1, width)) {}

LinesHiLiteDrawableUpdate::~LinesHiLiteDrawableUpdate() = default;

void LinesHiLiteDrawableUpdate::finish(KRVPixmap& out) {
    const Drawing* d = inq_drawing();
    if (!d) {
        return;
    }
    const IntRect a = inq_area();
    const IntZoom2& z = inq_zoom();
    const int w = out.inq_width();
    const int h = out.inq_height();
    if (w <= 0 || h <= 0) {
        return;
    }
    const int m = m_width;
    // Membership of every output pixel and of a margin around the output,
    // so an edge just outside the area still shows inside it: an output
    // pixel belongs when the drawing pixel at its lower-left does.
    const int mw = w + 2 * m;
    const int mh = h + 2 * m;
    const int dw = d->inq_width();
    const int dh = d->inq_height();
    std::vector<int> column(static_cast<size_t>(mw));
    for (int i = 0; i < mw; ++i) {
        const int dx = a.x1 + z.unzoom_x_rounddown(i - m);
        column[static_cast<size_t>(i)] = dx >= 0 && dx < dw ? dx : -1;
    }
    // The drawing columns the output shows, read once per row.
    int x_lo = dw;
    int x_hi = 0;
    for (const int dx : column) {
        if (dx >= 0) {
            x_lo = std::min(x_lo, dx);
            x_hi = std::max(x_hi, dx + 1);
        }
    }
    std::vector<uint8_t> in(static_cast<size_t>(mw) * mh, 0);
    // Each margin row reduced along x: 1 where the whole run of 2m + 1
    // pixels centred there belongs. The outline is then where a pixel
    // belongs but the column of 2m + 1 such runs centred on it does not
    // wholly: the same square neighbourhood test, in two cheap passes.
    std::vector<uint8_t> across(static_cast<size_t>(mw) * mh, 0);
    PixelParallel::for_range(mh, 16, [&](int j0, int j1) {
        std::vector<zt_region> labels;
        std::vector<uint8_t> drawing_row(static_cast<size_t>(std::max(0, x_hi - x_lo)));
        for (int j = j0; j < j1; ++j) {
            const int dy = a.y1 + z.unzoom_y_rounddown(j - m);
            if (dy < 0 || dy >= dh) {
                continue;
            }
            uint8_t* r = &in[static_cast<size_t>(j) * mw];
            read_membership(dy, x_lo, x_hi, labels, drawing_row.data());
            for (int i = 0; i < mw; ++i) {
                const int dx = column[static_cast<size_t>(i)];
                r[i] = dx >= 0 ? drawing_row[static_cast<size_t>(dx - x_lo)] : 0;
            }
            uint8_t* t = &across[static_cast<size_t>(j) * mw];
            std::copy(r, r + (mw - 2 * m), t + m);
            for (int di = 1; di <= 2 * m; ++di) {
                const uint8_t* shifted = r + di;
                for (int i = 0; i < mw - 2 * m; ++i) {
                    t[m + i] &= shifted[i];
                }
            }
        }
    });
    uint8_t edge[4];
    tint(1.0, edge);
    PixelParallel::for_range(h, 16, [&](int r0, int r1) {
        std::vector<uint8_t> inner(static_cast<size_t>(w));
        for (int row = r0; row < r1; ++row) {
            const int j = (h - 1 - row) + m;
            std::fill(inner.begin(), inner.end(), uint8_t{1});
            for (int dj = -m; dj <= m; ++dj) {
                const uint8_t* t = &across[static_cast<size_t>(j + dj) * mw + m];
                for (int x = 0; x < w; ++x) {
                    inner[static_cast<size_t>(x)] &= t[x];
                }
            }
            const uint8_t* r = &in[static_cast<size_t>(j) * mw + m];
            uint8_t* px = out.inq_row(row);
            for (int x = 0; x < w; ++x, px += 4) {
                if (r[x] && !inner[static_cast<size_t>(x)]) {
                    std::copy_n(edge, 4, px);
                }
            }
        }
    });
}

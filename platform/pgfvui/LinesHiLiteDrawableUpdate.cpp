#include "platform/pgfvui/LinesHiLiteDrawableUpdate.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"

namespace {

static_assert(std::endian::native == std::endian::little,
              "pixel k of a word of membership bytes is its byte k from the bottom");

uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

void store64(uint8_t* p, uint64_t v) {
    std::memcpy(p, &v, 8);
}

}  // namespace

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
    // Membership bytes are 0 or 1, so both passes AND eight pixels at a
    // time in a word.
    std::vector<uint8_t> across(static_cast<size_t>(mw) * mh, 0);
    const int span = mw - 2 * m;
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
            uint8_t* t = &across[static_cast<size_t>(j) * mw + m];
            int i = 0;
            for (; i + 8 <= span; i += 8) {
                uint64_t all = load64(r + i);
                for (int di = 1; di <= 2 * m; ++di) {
                    all &= load64(r + i + di);
                }
                store64(t + i, all);
            }
            for (; i < span; ++i) {
                uint8_t all = r[i];
                for (int di = 1; di <= 2 * m; ++di) {
                    all &= r[i + di];
                }
                t[i] = all;
            }
        }
    });
    uint8_t edge[4];
    tint(1.0, edge);
    PixelParallel::for_range(h, 16, [&](int r0, int r1) {
        for (int row = r0; row < r1; ++row) {
            const int j = (h - 1 - row) + m;
            const uint8_t* r = &in[static_cast<size_t>(j) * mw + m];
            const uint8_t* t0 = &across[static_cast<size_t>(j - m) * mw + m];
            uint8_t* px = out.inq_row(row);
            int x = 0;
            for (; x + 8 <= w; x += 8) {
                uint64_t all = load64(t0 + x);
                for (int dj = 1; dj <= 2 * m; ++dj) {
                    all &= load64(t0 + static_cast<size_t>(dj) * mw + x);
                }
                // Edge bytes are 1 where the pixel belongs and its square
                // does not wholly.
                uint64_t edges = load64(r + x) & ~all;
                while (edges) {
                    const int k = std::countr_zero(edges) / 8;
                    std::copy_n(edge, 4, px + 4 * (x + k));
                    edges &= edges - 1;
                }
            }
            for (; x < w; ++x) {
                uint8_t all = t0[x];
                for (int dj = 1; dj <= 2 * m; ++dj) {
                    all &= t0[static_cast<size_t>(dj) * mw + x];
                }
                if (r[x] && !all) {
                    std::copy_n(edge, 4, px + 4 * x);
                }
            }
        }
    });
}

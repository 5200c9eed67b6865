#include "platform/pgfvui/LinesHiLiteDrawableUpdate.h"

#include <algorithm>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/rasterkit/KRVPixmap.h"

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
    const int m = m_width;
    // Membership of every output pixel and of a margin around the output,
    // so an edge just outside the area still shows inside it: an output
    // pixel belongs when the drawing pixel at its lower-left does.
    const int mw = w + 2 * m;
    const int mh = h + 2 * m;
    std::vector<uint8_t> in(static_cast<size_t>(mw) * mh, 0);
    const int dw = d->inq_width();
    const int dh = d->inq_height();
    for (int j = 0; j < mh; ++j) {
        const int oy = j - m;  // output row counted from the bottom
        const int dy = a.y1 + z.unzoom_y_rounddown(oy);
        if (dy < 0 || dy >= dh) {
            continue;
        }
        for (int i = 0; i < mw; ++i) {
            const int ox = i - m;
            const int dx = a.x1 + z.unzoom_x_rounddown(ox);
            if (dx >= 0 && dx < dw) {
                in[static_cast<size_t>(j) * mw + i] = in_regions(dx, dy) ? 1 : 0;
            }
        }
    }
    uint8_t edge[4];
    tint(1.0, edge);
    for (int row = 0; row < h; ++row) {
        const int j = (h - 1 - row) + m;
        uint8_t* px = out.inq_row(row);
        for (int x = 0; x < w; ++x, px += 4) {
            const int i = x + m;
            if (!in[static_cast<size_t>(j) * mw + i]) {
                continue;
            }
            bool near_edge = false;
            for (int dj = -m; dj <= m && !near_edge; ++dj) {
                const uint8_t* r = &in[static_cast<size_t>(j + dj) * mw];
                for (int di = -m; di <= m; ++di) {
                    if (!r[i + di]) {
                        near_edge = true;
                        break;
                    }
                }
            }
            if (near_edge) {
                std::copy_n(edge, 4, px);
            }
        }
    }
}

/*
 * Paints chosen regions of one label layer in a single translucent colour and leaves all other
 * pixels transparent. The constructor turns the region list into a lookup table indexed by label,
 * and prepare finds the layer in the drawing. compose_row then reads a row of labels, looks each
 * one up and writes either the tint or zeros. The layer pointer is set only in prepare, so the row
 * and clear queries depend on its having run.
 */
#include "platform/pgfvui/HiLiteDrawableUpdate.h"

#include <algorithm>
#include <cmath>

#include "platform/drawstore/ztstore/DrawRegionList.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"

HiLiteDrawableUpdate::HiLiteDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom,
                                           const IntVector2& offset, int layer,
                                           const DrawRegionList& regions, const KRVColour& colour,
                                           double opacity)
    : DrawableUpdate(drawing, zoom, offset),
      m_layer(layer),
      m_colour(colour),
      m_opacity(std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0.0) {
    for (int i = 0; i < regions.size(); ++i) {
        const zt_region r = regions.inq_region(i);
        if (r == ZT_NO_REGION) {
            continue;
        }
        // The table grows to the largest label seen, with zeros in the gaps: regions 3 and 7 give
        // 8 entries with two set. Duplicates simply set the same entry again.
        if (m_wanted.size() <= r) {
            m_wanted.resize(static_cast<size_t>(r) + 1, 0);
        }
        m_wanted[r] = 1;
    }
}

HiLiteDrawableUpdate::~HiLiteDrawableUpdate() = default;

void HiLiteDrawableUpdate::prepare() {
    const Drawing* d = inq_drawing();
    const RegionLayerSet* layers = d ? d->inq_layers() : nullptr;
    // A layer number out of range gives null, which later makes the whole render clear.
    m_region_layer = (layers && m_layer >= 0 && m_layer < layers->inq_num_layers())
                         ? layers->inq_layer(m_layer)
                         : nullptr;
}

bool HiLiteDrawableUpdate::in_regions(int x, int y) const {
    if (!m_region_layer) {
        return false;
    }
    const zt_region r = m_region_layer->label_at(x, y);
    // Labels beyond the table were never asked for, so the size test both answers for them and
    // guards the index.
    return r < m_wanted.size() && m_wanted[r];
}

// Writes one byte, 0 or 1, per pixel. The caller supplies labels as scratch, and it is left
// untouched when there is no layer.
void HiLiteDrawableUpdate::read_membership(int y, int x0, int x1, std::vector<zt_region>& labels,
                                           uint8_t* out) const {
    if (x1 <= x0) {
        return;
    }
    const size_t n = static_cast<size_t>(x1 - x0);
    if (!m_region_layer) {
        std::fill_n(out, n, uint8_t{0});
        return;
    }
    labels.resize(n);
    m_region_layer->read_row(y, x0, x1, labels.data());
    const size_t known = m_wanted.size();
    for (size_t i = 0; i < n; ++i) {
        const zt_region r = labels[i];
        out[i] = r < known ? m_wanted[r] : 0;
    }
}

// Colour is scaled by opacity to give premultiplied bytes: a red of 1 at opacity 0.5 is 127.5,
// stored as 128, and so is alpha.
void HiLiteDrawableUpdate::tint(double opacity, uint8_t px[4]) const {
    const double a = std::clamp(opacity, 0.0, 1.0);
    px[0] = static_cast<uint8_t>(std::lround(m_colour.inq_red() * a * 255));
    px[1] = static_cast<uint8_t>(std::lround(m_colour.inq_green() * a * 255));
    px[2] = static_cast<uint8_t>(std::lround(m_colour.inq_blue() * a * 255));
    px[3] = static_cast<uint8_t>(std::lround(a * 255));
}

bool HiLiteDrawableUpdate::inq_is_clear() const {
    uint8_t on[4];
    tint(m_opacity, on);
    // Tests the rounded bytes and not the opacity itself, since 0.001 * 255 already rounds to 0.
    return !m_region_layer || (on[0] | on[1] | on[2] | on[3]) == 0;
}

void HiLiteDrawableUpdate::compose_row(int y, int x0, int x1, uint8_t* out) const {
    uint8_t on[4];
    tint(m_opacity, on);
    if ((on[0] | on[1] | on[2] | on[3]) == 0) {
        // A tint too faint to show leaves the row transparent whatever it holds.
        std::fill_n(out, 4 * static_cast<size_t>(std::max(0, x1 - x0)), uint8_t{0});
        return;
    }
    std::vector<zt_region> labels;
    // An empty or reversed range becomes length 0 here; cast directly, a negative length would
    // turn into a huge size.
    std::vector<uint8_t> in(static_cast<size_t>(std::max(0, x1 - x0)));
    read_membership(y, x0, x1, labels, in.data());
    for (int x = x0; x < x1; ++x, out += 4) {
        // Each drawing pixel is wholly tinted or wholly clear; partial edges arise only when the
        // base averages. At opacity 1, two tinted pixels of four give alpha 128.
        if (in[static_cast<size_t>(x - x0)]) {
            std::copy_n(on, 4, out);
        } else {
            std::fill_n(out, 4, 0);
        }
    }
}

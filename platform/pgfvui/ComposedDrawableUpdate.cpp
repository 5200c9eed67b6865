/*
 * Composes rows of a drawing as four-byte pixels, filling in unpainted places from a second
 * composition. prepare must run before rows are composed: it settles the colour maps and builds
 * one composer, plus a paintless one when unpainted regions are to show what lies behind. Rows
 * then pass through compose_cached, whose Cache carries buffers and finished looks from row to row
 * when the caller keeps one.
 */
#include "platform/pgfvui/ComposedDrawableUpdate.h"

#include <algorithm>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingComposer.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"

// One thread's looks of dark pixels already composed.
class ComposedDrawableUpdate::Cache : public DrawableUpdate::RowState {
  public:
    DrawingComposer::RowCache rows;
    // Kept apart from rows, since the composer without paint gives other looks for the same
    // pixels.
    DrawingComposer::RowCache no_paint_rows;
    std::vector<uint8_t> no_paint;
    std::vector<zt_region> labels;
};

ComposedDrawableUpdate::ComposedDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom,
                                               const IntVector2& offset,
                                               std::unique_ptr<LCol2VisAttArray> maps, bool paint,
                                               bool lines, bool reg, bool unpainted_shows_behind)
    : DrawableUpdate(drawing, zoom, offset),
      m_maps(std::move(maps)),
      m_paint(paint),
      m_lines(lines),
      m_reg(reg),
      m_unpainted_behind(unpainted_shows_behind) {}

ComposedDrawableUpdate::~ComposedDrawableUpdate() = default;

void ComposedDrawableUpdate::prepare() {
    const Drawing* d = inq_drawing();
    // An array without a map at 0 is replaced as a whole. The new array is given a plain pointer
    // to m_own_map, so both stay members while the composers are in use.
    if (!m_maps || !m_maps->inq(0)) {
        m_own_map = std::make_unique<LCol2VisAtt>(d->inq_templates_used(), false);
        m_maps = std::make_unique<LCol2VisAttArray>(1, m_own_map.get(), 0, false);
    }
    m_composer = std::make_unique<DrawingComposer>(d, m_maps.get(), m_paint, m_lines, m_reg);
    // m_no_paint exists only when the drawing has layers, which is why compose_cached reads layer
    // 0 without a null test.
    if (m_paint && m_unpainted_behind && d->inq_layers() != nullptr) {
        m_no_paint = std::make_unique<DrawingComposer>(d, m_maps.get(), false, m_lines, m_reg);
    }
}

void ComposedDrawableUpdate::compose_row(int y, int x0, int x1, uint8_t* out) const {
    Cache cache;
    compose_cached(y, x0, x1, out, cache);
}

void ComposedDrawableUpdate::compose_cached(int y, int x0, int x1, uint8_t* out,
                                            Cache& cache) const {
    m_composer->compose_row(y, x0, x1, out, cache.rows);
    if (!m_no_paint) {
        return;
    }
    // Unpainted pixels take the row composed without paint; it is composed
    // only for rows that have some.
    const RegionLayer* paint = inq_drawing()->inq_layers()->inq_layer(0);
    cache.labels.resize(static_cast<size_t>(x1 - x0));
    paint->read_row(y, x0, x1, cache.labels.data());
    bool composed = false;
    for (int x = x0; x < x1; ++x) {
        // Labels are counted from x0: with x0 = 10, pixel 12 has label 2 and bytes 8 to 11. A
        // region without an entry keeps its first composition.
        const RegionLayer::Entry* e = paint->inq_entry(cache.labels[static_cast<size_t>(x - x0)]);
        if (e == nullptr || e->colour != 0) {
            continue;
        }
        if (!composed) {
            cache.no_paint.resize(static_cast<size_t>(x1 - x0) * 4);
            m_no_paint->compose_row(y, x0, x1, cache.no_paint.data(), cache.no_paint_rows);
            composed = true;
        }
        std::copy_n(cache.no_paint.data() + 4 * (x - x0), 4, out + 4 * (x - x0));
    }
}

std::unique_ptr<DrawableUpdate::RowState> ComposedDrawableUpdate::new_row_state() const {
    return std::make_unique<Cache>();
}

void ComposedDrawableUpdate::compose_row_with(int y, int x0, int x1, uint8_t* out,
                                              RowState* state) const {
    // The cast also fails on a null state; the row is then composed with a cache that lasts for
    // this row only.
    if (auto* cache = dynamic_cast<Cache*>(state)) {
        compose_cached(y, x0, x1, out, *cache);
    } else {
        compose_row(y, x0, x1, out);
    }
}

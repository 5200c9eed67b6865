/*
 * Keeps the walk's arguments unchanged; clipping to size and drawing happens later, in
 * Drawing::update.
 */
#include "platform/drawstore/ztstore/DrawSBitUpdate.h"

DrawSBitUpdate::DrawSBitUpdate(const IntZoom2& zoom, const IntRect& area, const IntVector2& size,
                               bool with_reg, RunFn fn, void* data)
    : m_zoom(zoom), m_area(area), m_size(size), m_with_reg(with_reg), m_fn(fn), m_data(data) {}

/*
 * Draws a drawing's paint faded by a fixed opacity. The constructors turn the opacity into an
 * integer from 0 to 255, prepare settles which colour maps to use and builds the composer, and
 * compose_row composes each row and then scales it. prepare must therefore run before any row is
 * composed.
 */
#include "platform/pgfvui/PlacePaintDrawableUpdate.h"

#include <algorithm>
#include <cmath>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingComposer.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"

// An opacity of 0.5 becomes 128, rounded from 127.5. Values outside 0 to 1 are clamped, and one
// that is not finite counts as 0.
PlacePaintDrawableUpdate::PlacePaintDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom,
                                                   const IntVector2& offset, const LCol2VisAtt* map,
                                                   double opacity)
    : DrawableUpdate(drawing, zoom, offset),
      m_map(map),
      m_opacity255(static_cast<int>(
          std::lround(255 * (std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0.0)))) {}

PlacePaintDrawableUpdate::PlacePaintDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom,
                                                   const IntVector2& offset,
                                                   std::unique_ptr<LCol2VisAttArray> maps,
                                                   double opacity)
    : PlacePaintDrawableUpdate(drawing, zoom, offset, nullptr, opacity) {
    m_maps = std::move(maps);
}

PlacePaintDrawableUpdate::~PlacePaintDrawableUpdate() = default;

void PlacePaintDrawableUpdate::prepare() {
    const Drawing* d = inq_drawing();
    // An array whose first map is null is treated like no array and replaced below.
    if (m_maps && m_maps->inq(0)) {
        m_paint = std::make_unique<DrawingComposer>(d, m_maps.get(), true, false, false);
        return;
    }
    const LCol2VisAtt* map = m_map;
    if (!map && d) {
        // Held in a member so that the map lasts as long as this object.
        m_own_map = std::make_unique<LCol2VisAtt>(d->inq_templates_used(), false);
        map = m_own_map.get();
    }
    m_maps = std::make_unique<LCol2VisAttArray>(1, map, 0, false);
    m_paint = std::make_unique<DrawingComposer>(d, m_maps.get(), true, false, false);
}

void PlacePaintDrawableUpdate::compose_row(int y, int x0, int x1, uint8_t* out) const {
    m_paint->compose_row(y, x0, x1, out);
    for (int i = 0; i < (x1 - x0) * 4; ++i) {
        // All four bytes of a pixel are scaled alike, colour together with alpha. Adding 127
        // rounds to nearest: 200 at 128 gives 25727 / 255, which is 100, and at 255 each byte
        // stays as it was.
        out[i] = static_cast<uint8_t>((out[i] * m_opacity255 + 127) / 255);
    }
}

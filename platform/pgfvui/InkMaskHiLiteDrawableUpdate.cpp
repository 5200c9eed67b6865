/*
 * Narrows the base class's mask tint to pixels labelled on one ink layer. prepare looks the layer
 * up, and accepts, which the base's compose_row asks about each pixel under a set mask bit, reads
 * labels from it. Until prepare has found a layer, nothing is accepted.
 */
#include "platform/pgfvui/InkMaskHiLiteDrawableUpdate.h"

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"

InkMaskHiLiteDrawableUpdate::InkMaskHiLiteDrawableUpdate(const Drawing* drawing,
                                                         const IntZoom2& zoom,
                                                         const IntVector2& offset,
                                                         const DrawOneBitRLERunArray* mask,
                                                         const IntVector2& origin, int layer,
                                                         const KRVColour& colour, double opacity)
    : MaskHiLiteDrawableUpdate(drawing, zoom, offset, mask, origin, colour, opacity),
      m_layer(layer) {}

InkMaskHiLiteDrawableUpdate::~InkMaskHiLiteDrawableUpdate() = default;

void InkMaskHiLiteDrawableUpdate::prepare() {
    const Drawing* d = inq_drawing();
    const RegionLayerSet* layers = d ? d->inq_layers() : nullptr;
    // Layer 0, the paint, is refused like a number past the last layer: the pointer becomes null
    // and the overlay stays transparent.
    m_region_layer = (layers && m_layer >= 1 && m_layer < layers->inq_num_layers())
                         ? layers->inq_layer(m_layer)
                         : nullptr;
}

bool InkMaskHiLiteDrawableUpdate::accepts(int x, int y) const {
    return m_region_layer && m_region_layer->label_at(x, y) != ZT_NO_REGION;
}

#pragma once
// RegionLyrROInterface: the read queries of one region layer.
//
// Layer numbers: 0 paint, 1 line, i + 2 reg index i. Pixels and rectangles
// are in drawing pixels (y up, (0, 0) the bottom-left pixel); rectangles are
// half-open IntRects, the whole drawing being IntRect(H, 0, 0, W). Lists are
// new, owned by the caller, in ascending id order.
//
// Bad input never reads outside the layer: a pixel outside the drawing, an
// empty or inverted rectangle, an unknown region or an unknown layer gives
// the query's "none": ZT_NO_REGION, a null-template colour, IntRect(), an
// empty list or an empty mask (of the rectangle's size; 0 x 0 for an empty
// rectangle or one with a side past 65535 pixels, larger than any drawing).
#include <memory>

#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/DrawRegionList.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/ZtLColour.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"

class LayerLColourMap;
class RegionLayer;
class RegionLayerSet;

class RegionLyrROInterface {
  public:
    RegionLyrROInterface(const RegionLayerSet* layers, int layer);
    virtual ~RegionLyrROInterface();

    int inq_layer() const { return m_layer_number; }
    // False for an unknown layer.
    bool inq_is_valid() const { return m_layer != nullptr; }
    int inq_width() const;
    int inq_height() const;

    // The label at px; ZT_NO_REGION outside or where none. O(1).
    zt_region region_at(const IntVector2& px) const;
    // The label at px, else that of the nearest labelled pixel with
    // dx² + dy² <= d²; among equally near pixels the one in the lowest row
    // wins, then the leftmost. ZT_NO_REGION when none, when px lies outside
    // the drawing, or when d <= 0 and px is unlabelled. O(d²), and never
    // more than the drawing's area.
    zt_region region_near(const IntVector2& px, int d) const;
    // The region's colour (a null-template colour for none).
    TemplateColour region_colour(zt_region r) const;
    zt_lcolour region_lcolour(zt_region r) const;
    TemplateColour colour_at(const IntVector2& px) const;
    // Half-open bounds; IntRect() for none.
    IntRect region_bounds(zt_region r) const;

    // Regions wholly inside rect (bounds within rect).
    std::unique_ptr<DrawRegionList> regions_in_rect(const IntRect& rect) const;
    // Regions with at least one pixel in rect.
    std::unique_ptr<DrawRegionList> regions_in_rect_c(const IntRect& rect) const;
    // Regions with no pixel in rect (every region for an empty rect).
    std::unique_ptr<DrawRegionList> regions_outside_rect(const IntRect& rect) const;
    // Regions under a set pixel of mask placed with its (0, 0) at origin.
    std::unique_ptr<DrawRegionList> regions_under_mask(const IntVector2& origin,
                                                       const DrawOneBitRLERunArray& mask) const;
    // Regions of colour lcol whose bounds overlap rect.
    std::unique_ptr<DrawRegionList> regions_of_lcolour(zt_lcolour lcol, const IntRect& rect) const;
    // The cross-layer adjacency of r (see RegionLayerSet), cached.
    std::unique_ptr<DrawRegionList> adjacent_regions(zt_region r) const;
    // The layer's live colour map, owned by the layers; null for an unknown
    // layer.
    LayerLColourMap* lcolour_map() const;

    // Union of the listed regions' bounds (unknown ids skipped).
    IntRect bounds_of_regions(const DrawRegionList& list) const;
    // A mask of rect's size (its (0, 0) at rect's lower-left corner): with
    // set true the pixels of the listed regions are set; with false every
    // pixel of the drawing inside rect except those.
    std::unique_ptr<DrawOneBitRLERunArray> mask_of_regions(const DrawRegionList& list,
                                                           const IntRect& rect, bool set) const;
    // A mask of rect's size: with set true the labelled pixels are set; with
    // false the unlabelled pixels of the drawing.
    std::unique_ptr<DrawOneBitRLERunArray> layer_mask(const IntRect& rect, bool set) const;

    // The smart fill of rect (paint layer only; empty elsewhere): unpainted
    // (logical colour 0) regions wholly inside rect of at most
    // A = max(4, round(a x dpi²)) pixels, a the layers' SmartFillMaxArea,
    // each with the colour of the same-layer neighbour, not of colour 0 or 1,
    // sharing the longest border (4-neighbour pixel pairs; ties to the lower
    // id), or logical colour 1 when no neighbour qualifies. A new map on the
    // layers' templates.
    std::unique_ptr<DrawRegionLColourMap> smart_fill_map(const IntRect& rect) const;

  protected:
    const RegionLayerSet* m_layers;
    const RegionLayer* m_layer;
    int m_layer_number;
};

#pragma once
// HiLiteDrawableUpdate: an overlay that tints the pixels of some regions of
// one layer of a drawing (0 paint, 1 lines, i + 2 reg layer i) in a colour
// at an opacity, transparent elsewhere, drawn over the drawing's own render.
// Ids the layer does not hold are ignored; an unprocessed drawing gives a
// transparent overlay.
#include <cstdint>
#include <vector>

#include "platform/drawstore/ztstore/ZtLColour.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/pgfvui/DrawableUpdate.h"

class DrawRegionList;
class RegionLayer;

class HiLiteDrawableUpdate : public DrawableUpdate {
  public:
    HiLiteDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom, const IntVector2& offset,
                         int layer, const DrawRegionList& regions, const KRVColour& colour,
                         double opacity);
    ~HiLiteDrawableUpdate() override;

  protected:
    void prepare() override;
    void compose_row(int y, int x0, int x1, uint8_t* out) const override;
    // A tint too faint to show, or no layer to read, composes nothing.
    bool inq_is_clear() const override;

    // Whether drawing pixel (x, y) is highlighted.
    bool in_regions(int x, int y) const;
    // Membership of drawing pixels x0 .. x1-1 of row y into out (1 in, 0
    // out; pixels outside the drawing are out), read a row at a time.
    // labels is scratch space the call may resize.
    void read_membership(int y, int x0, int x1, std::vector<zt_region>& labels, uint8_t* out) const;
    // The tint at an opacity, premultiplied.
    void tint(double opacity, uint8_t px[4]) const;

    int m_layer;
    std::vector<uint8_t> m_wanted;  // by region id, 1 when highlighted
    KRVColour m_colour;
    double m_opacity;
    const RegionLayer* m_region_layer = nullptr;
};

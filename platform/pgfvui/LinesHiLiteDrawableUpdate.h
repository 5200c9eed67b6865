#pragma once
// LinesHiLiteDrawableUpdate: a region highlight drawn as an outline: the
// output pixels of the regions within `width` output (screen) pixels of
// their edge are drawn in the colour, opaque; the interior at `opacity`
// (0 leaves it transparent). Edges are where the regions meet any other
// pixel, the drawing's border included. Widths below 1 count as 1.
#include "platform/pgfvui/HiLiteDrawableUpdate.h"

class LinesHiLiteDrawableUpdate : public HiLiteDrawableUpdate {
  public:
    LinesHiLiteDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom,
                              const IntVector2& offset, int layer, const DrawRegionList& regions,
                              const KRVColour& colour, int width, double opacity);
    ~LinesHiLiteDrawableUpdate() override;

  protected:
    void finish(KRVPixmap& out) override;

  private:
    int m_width;
};

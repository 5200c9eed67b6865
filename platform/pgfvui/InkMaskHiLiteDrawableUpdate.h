#pragma once
// InkMaskHiLiteDrawableUpdate: a mask highlight limited to the pixels of an
// ink layer (1 the line layer, i + 2 reg layer i): the feedback of ink
// brushes, which colour only lines.
#include "platform/pgfvui/MaskHiLiteDrawableUpdate.h"

class RegionLayer;

class InkMaskHiLiteDrawableUpdate : public MaskHiLiteDrawableUpdate {
  public:
    InkMaskHiLiteDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom,
                                const IntVector2& offset, const DrawOneBitRLERunArray* mask,
                                const IntVector2& origin, int layer, const KRVColour& colour,
                                double opacity);
    ~InkMaskHiLiteDrawableUpdate() override;

  protected:
    void prepare() override;
    bool accepts(int x, int y) const override;

  private:
    int m_layer;
    const RegionLayer* m_region_layer = nullptr;
};

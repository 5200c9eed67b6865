#pragma once
// MaskHiLiteDrawableUpdate: an overlay that tints the drawing pixels under
// the set pixels of a one-bit mask (its (0, 0) at origin, in drawing
// pixels) in a colour at an opacity, transparent elsewhere: the feedback of
// brushes. The mask must outlive the update; a null mask tints nothing.
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/pgfvui/DrawableUpdate.h"

class DrawOneBitRLERunArray;

class MaskHiLiteDrawableUpdate : public DrawableUpdate {
  public:
    MaskHiLiteDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom, const IntVector2& offset,
                             const DrawOneBitRLERunArray* mask, const IntVector2& origin,
                             const KRVColour& colour, double opacity);
    ~MaskHiLiteDrawableUpdate() override;

  protected:
    void compose_row(int y, int x0, int x1, uint8_t* out) const override;
    // Whether a drawing pixel under a set mask pixel is tinted; all of them
    // in the base.
    virtual bool accepts(int x, int y) const;

  private:
    const DrawOneBitRLERunArray* m_mask;
    IntVector2 m_origin;
    uint8_t m_tint[4];
};

#pragma once
// PixOpApplyAlphaFactor: makes an image more (or less) transparent by
// multiplying its opacity by a factor.
//
// With premultiplied pixels every sample, colour and alpha, is multiplied by
// the factor and rounded; results are held to the sample range and colour to
// at most the new alpha. A factor of 0.5 halves the opacity, 0 makes the
// image fully transparent, 1 changes nothing. A pixmap without alpha first
// gains an alpha channel (opaque, at its bit depth), since an opaque type
// cannot show the result. A negative or non-finite factor is refused.
#include "platform/rasterkit/PixOpFilter.h"

class PixOpApplyAlphaFactor : public PixOpFilter {
  public:
    explicit PixOpApplyAlphaFactor(double factor);
    ~PixOpApplyAlphaFactor() override;

    std::unique_ptr<PixOpFilter> clone() const override;
    std::unique_ptr<KRVPixmap> new_filtered_pixmap(const KRVPixmap& src) const override;
    bool transform(KRVPixmap& pixmap) const override;

    double inq_factor() const { return m_factor; }

  private:
    double m_factor;
};

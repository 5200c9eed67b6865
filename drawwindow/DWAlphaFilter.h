#pragma once
// DWAlphaFilter: the drawing window's alpha display: a one-sample image of
// the source's size and bits per sample, each pixel the source's alpha (its last sample); white
// (full) when the source has no alpha channel. Null for an invalid source or when memory runs out.

#include "platform/rasterkit/PixOpFilter.h"

class DWAlphaFilter : public PixOpFilter {
  public:
    DWAlphaFilter() = default;
    ~DWAlphaFilter() override;

    std::unique_ptr<PixOpFilter> clone() const override;
    std::unique_ptr<KRVPixmap> new_filtered_pixmap(const KRVPixmap& src) const override;
};

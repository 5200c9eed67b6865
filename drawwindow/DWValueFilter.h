#pragma once
// DWValueFilter: the drawing window's value display: a one-sample image of
// the source's size and bits per sample, each pixel the largest of the source pixel's colour
// samples (every sample but the alpha). Null for an invalid source or when memory runs out.

#include "platform/rasterkit/PixOpFilter.h"

class DWValueFilter : public PixOpFilter {
  public:
    DWValueFilter() = default;
    ~DWValueFilter() override;

    std::unique_ptr<PixOpFilter> clone() const override;
    std::unique_ptr<KRVPixmap> new_filtered_pixmap(const KRVPixmap& src) const override;
};

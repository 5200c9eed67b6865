#pragma once
// PixOpInterlaceFilter: the flicker filter for frames shown on interlaced
// television.
//
// A detail one row high would sit in one field only and flicker at the field
// rate; the filter spreads it over both fields with a vertical 1-2-1 low-pass:
// every sample becomes (above + 2 x itself + below + 2) / 4 (rounded), where
// above and below are the same sample of the rows above and below. The top
// and bottom rows use themselves in place of the missing neighbour. Columns
// are not mixed, and alpha is filtered with the colour, so premultiplied
// pixels stay valid. Any pixel type; a pixmap of fewer than two rows is left
// as it is.
#include "platform/rasterkit/PixOpFilter.h"

class PixOpInterlaceFilter : public PixOpFilter {
  public:
    PixOpInterlaceFilter();
    ~PixOpInterlaceFilter() override;

    std::unique_ptr<PixOpFilter> clone() const override;
    std::unique_ptr<KRVPixmap> new_filtered_pixmap(const KRVPixmap& src) const override;
};

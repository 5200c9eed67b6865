#pragma once
// PixOpAddInterlace: weaves the second field of an interlaced frame into the
// first.
//
// The pixmap transformed holds the first field (the frame rendered at its
// time); the filter's pixmap holds the second (rendered half a frame later).
// The result keeps rows 0, 2, 4, ... (counting from the top row, 0) of the
// first and takes rows 1, 3, 5, ... from the second, converted to the first's
// pixel type; where the two differ in size only the rows and columns both
// have are woven. The filter does not own the second pixmap, which must
// outlive it; a filter without one refuses every pixmap.
#include "platform/rasterkit/PixOpFilter.h"

class PixOpAddInterlace : public PixOpFilter {
  public:
    explicit PixOpAddInterlace(const KRVPixmap* second_field);
    ~PixOpAddInterlace() override;

    std::unique_ptr<PixOpFilter> clone() const override;
    std::unique_ptr<KRVPixmap> new_filtered_pixmap(const KRVPixmap& src) const override;
    bool transform(KRVPixmap& pixmap) const override;

  private:
    const KRVPixmap* m_second;
};

#pragma once
// RasterSeqKeyCell: a key of a raster-sequence track: it shows one image
// file (RasterSeqCellData) held over the following frames or for its own
// frame only. Image keys never interpolate.
//
// Stream form: the KeyCell part only.

#include "xsheet/model/KeyCell.h"

class RasterSeqKeyCell : public KeyCell {
  public:
    // A key in hold mode.
    RasterSeqKeyCell(SubColumn* sub, int frame, unsigned long label);
    explicit RasterSeqKeyCell(const RasterSeqKeyCell* source);
    explicit RasterSeqKeyCell(KRVIStream& is);
    ~RasterSeqKeyCell() override;

    KRV_DECLARE_PERSISTENT(RasterSeqKeyCell)
    void storer(KRVOStream& os) override;

    BaseCell* duplicate() const override;
    // A new RasterSeqCellData: no file, tag -1, no asset.
    CellData* create_data() override;
    // 4, the raster-sequence kind.
    unsigned long inq_type() const override;
    void set_sub_column(SubColumn* sub) override;
    // Hold (1) and single frame (2); never inbetween (0).
    bool can_set_mode(InterpMode mode) const override;
};

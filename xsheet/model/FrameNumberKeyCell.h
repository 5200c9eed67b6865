#pragma once
// FrameNumberKeyCell: a key of a frame-number track: its data
// (FrameNumberCellData) holds the number of its frame as text. The user
// cannot edit it.
//
// Stream form: the TextKeyCell part only.

#include "xsheet/model/TextKeyCell.h"

class FrameNumberKeyCell : public TextKeyCell {
  public:
    FrameNumberKeyCell(SubColumn* sub, int frame, unsigned long label);
    explicit FrameNumberKeyCell(const FrameNumberKeyCell* source);
    explicit FrameNumberKeyCell(KRVIStream& is);
    ~FrameNumberKeyCell() override;

    KRV_DECLARE_PERSISTENT(FrameNumberKeyCell)
    void storer(KRVOStream& os) override;

    BaseCell* duplicate() const override;
    // A new FrameNumberCellData for the key.
    CellData* create_data() override;
    // Places the key at frame and writes frame (untrimmed) into its data in
    // the format of its track (format 1 outside a frame-number track).
    void set_number(int frame) override;
    // 7, the frame-number kind.
    unsigned long inq_type() const override;

    // False: frame numbers are the sheet's own.
    virtual bool is_editable() const;
};

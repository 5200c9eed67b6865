#pragma once
// FrameNumberColumn: a column whose only track is a frame-number track.
//
// Stream form: the Column part only.

#include "xsheet/model/Column.h"

class FrameNumberColumn : public Column {
  public:
    FrameNumberColumn();
    FrameNumberColumn(const FrameNumberColumn* source, bool copy_cells);
    explicit FrameNumberColumn(KRVIStream& is);
    ~FrameNumberColumn() override;

    KRV_DECLARE_PERSISTENT(FrameNumberColumn)
    void storer(KRVOStream& os) override;

    SubColumn* duplicate() const override;
    // The header cells, then a new frame-number track.
    void init_after_construction() override;
};

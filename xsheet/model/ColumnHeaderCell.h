#pragma once
// ColumnHeaderCell: the header cell of a track, holding the track's name in
// its data. It sits in the track's header rows (row 0 for a sub-column, the
// top header row for a column).
//
// Stream form: the BaseCell part only.

#include "xsheet/model/BaseCell.h"

class ColumnHeaderCell : public BaseCell {
  public:
    ColumnHeaderCell(int row, int label);
    explicit ColumnHeaderCell(const ColumnHeaderCell* source);
    explicit ColumnHeaderCell(KRVIStream& is);
    ~ColumnHeaderCell() override;

    KRV_DECLARE_PERSISTENT(ColumnHeaderCell)
    void storer(KRVOStream& os) override;

    BaseCell* duplicate() const override;
};

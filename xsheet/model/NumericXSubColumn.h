#pragma once
// NumericXSubColumn: a numeric track of one east-west (horizontal) position in
// scene units, as a move column keeps it. Limits -1e10 and 1e10, blank value
// 0.0, the unit and precision of the numeric track. Its keys are of the X
// and Y kind (NumericXYKeyCell).
//
// Stream form (version 113): the NumericSubColumn part, then an empty object
// slot (written as null). Reading takes one object with class header from
// streams after version 112 and keeps it unused until the track goes.

#include <memory>

#include "xsheet/model/NumericSubColumn.h"

class NumericXSubColumn : public NumericSubColumn {
  public:
    static constexpr int spare_slot_after_version = 112;

    NumericXSubColumn();
    NumericXSubColumn(const NumericXSubColumn* source, bool copy_cells);
    explicit NumericXSubColumn(KRVIStream& is);
    ~NumericXSubColumn() override;

    KRV_DECLARE_PERSISTENT(NumericXSubColumn)
    void storer(KRVOStream& os) override;

    SubColumn* duplicate() const override;
    // 22, the X and Y kind.
    unsigned long inq_type() const override;
    // A new unplaced NumericXYKeyCell.
    KeyCell* create_new_key_with_label(unsigned long label) override;
    // True.
    bool is_x_column() const override;

  private:
    // What the spare slot of a stream held; later parts of the stream may
    // refer to it.
    std::unique_ptr<KRVObject> m_spare;
};

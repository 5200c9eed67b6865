#pragma once
// TextCellSubColumn: a track whose keys (TextKeyCell) each carry one free
// text.
//
// Stream form: the SubColumn part only.

#include "xsheet/model/SubColumn.h"

class TextCellSubColumn : public SubColumn {
  public:
    TextCellSubColumn();
    TextCellSubColumn(const TextCellSubColumn* source, bool copy_cells);
    explicit TextCellSubColumn(KRVIStream& is);
    ~TextCellSubColumn() override;

    KRV_DECLARE_PERSISTENT(TextCellSubColumn)
    void storer(KRVOStream& os) override;

    SubColumn* duplicate() const override;
    void init_after_construction() override;
    // 9, the text kind.
    unsigned long inq_type() const override;
    // A new unplaced TextKeyCell.
    KeyCell* create_new_key_with_label(unsigned long label) override;
};

#pragma once
// TextKeyCell: a key of a text track; its data is plain cell data whose
// string is the key's text.
//
// Stream form: the KeyCell part only.

#include "xsheet/model/KeyCell.h"

class TextKeyCell : public KeyCell {
  public:
    TextKeyCell(SubColumn* sub, int frame, unsigned long label);
    explicit TextKeyCell(const TextKeyCell* source);
    explicit TextKeyCell(KRVIStream& is);
    ~TextKeyCell() override;

    KRV_DECLARE_PERSISTENT(TextKeyCell)
    void storer(KRVOStream& os) override;

    BaseCell* duplicate() const override;
    // 9, the text kind.
    unsigned long inq_type() const override;
};

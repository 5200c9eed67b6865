#pragma once
// NotesKeyCell: a key of a notes track: one text shown at exactly one
// frame. It is a single-frame key from construction on and accepts no other
// mode.
//
// Stream form: the KeyCell part only.

#include "xsheet/model/KeyCell.h"

class NotesSubColumn;

class NotesKeyCell : public KeyCell {
  public:
    NotesKeyCell(NotesSubColumn* sub, int frame, unsigned long label);
    explicit NotesKeyCell(const NotesKeyCell* source);
    explicit NotesKeyCell(KRVIStream& is);
    ~NotesKeyCell() override;

    KRV_DECLARE_PERSISTENT(NotesKeyCell)
    void storer(KRVOStream& os) override;

    BaseCell* duplicate() const override;
    // 6, the notes kind.
    unsigned long inq_type() const override;
    // Only single frame (2).
    bool can_set_mode(InterpMode mode) const override;
};

#pragma once
// InbetweenCell: a frame between a key in inbetween mode and the next key.
//
// Made on demand by its parent key the first time the frame is read and
// kept until the key drops its inbetweens; never stored. Its number is its
// offset from the parent key (1 for the frame after the key; 0 only while
// the half-frame setting of the ease curves is on). Its factor, the parent's
// ease-curve height at the offset, is taken once when the cell is made.

#include "xsheet/model/BaseCell.h"

class KeyCell;

class InbetweenCell : public BaseCell {
  public:
    InbetweenCell(KeyCell* parent, int offset);
    ~InbetweenCell() override;

    // Made through create_data on first use, so typed inbetweens compute
    // their value when first asked.
    CellData* inq_data() override;
    // Plain inbetweens carry empty data.
    CellData* create_data() override;
    // The parent key's next key.
    KeyCell* inq_next_key() const override;
    // The parent key.
    KeyCell* inq_prev_key() const override;
    bool is_an_inbetween() const override;

    virtual void reinbetween();

    KeyCell* inq_parent_key() const { return m_parent; }
    double inq_ifactor() const { return m_ifactor; }
    // The parent's frame plus the offset.
    int inq_frame_number() const;

  private:
    KeyCell* m_parent;
    double m_ifactor;
};

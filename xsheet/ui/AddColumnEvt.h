#pragma once
// AddColumnEvt: adds a sub-column (or column) to a column, with its display
// when the column is shown. Built with owns true it starts undone and its
// first toggle adds; it may also be handed over untoggled to record a
// removal the caller made itself. While the sub-column is out the event
// owns it and its display. An undone removal puts the sub-column back at
// the place it was taken from, so the sheet reads as before.

#include "platform/krvlib/ChangeEvt.h"

class Column;
class SubColumn;

class AddColumnEvt : public ChangeEvt {
  public:
    AddColumnEvt(SubColumn* sub_column, Column* parent, bool owns);
    ~AddColumnEvt() override;

    // For a removal the caller made itself: place is where the sub-column
    // stood in the parent's list before it was taken out (-1: appended).
    void set_place(int place) { m_place = place; }

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    SubColumn* m_sub_column;
    Column* m_parent;
    bool m_owns;
    // Index in the parent's list to go back to; -1 appends.
    int m_place = -1;
};

#pragma once
// NumericValueChangeEvt: one element of a numeric key's value, changed with
// undo. Doing writes the new value, undoing the old one; each redraws the
// key. The key display must outlive the event's use (the display tree keeps
// it while its key is in the sheet).

#include "platform/krvlib/ChangeEvt.h"

class DisplayKeyCell;

class NumericValueChangeEvt : public ChangeEvt {
  public:
    // element is 0 for the first value of a key, 1 for the second, and so
    // on; an element the key's data does not hold is left to the data's own
    // bounds handling.
    NumericValueChangeEvt(DisplayKeyCell* key, double old_value, double new_value, int element);
    NumericValueChangeEvt(const NumericValueChangeEvt&) = delete;
    NumericValueChangeEvt& operator=(const NumericValueChangeEvt&) = delete;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void write(double value);

    DisplayKeyCell* m_key;
    double m_new;
    double m_old;
    int m_element;
};

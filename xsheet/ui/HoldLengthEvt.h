#pragma once
// HoldLengthEvt: a key's target hold length changed. Starts undone.

#include "platform/krvlib/ChangeEvt.h"

class DisplayKeyCell;

class HoldLengthEvt : public ChangeEvt {
  public:
    HoldLengthEvt(DisplayKeyCell* cell, int old_length, int new_length);
    ~HoldLengthEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void apply(int length);

    DisplayKeyCell* m_cell;
    int m_old_length;
    int m_new_length;
};

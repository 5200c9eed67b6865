#pragma once
// NumericDisplayChangeEvt: how a numeric track is shown (its unit, its
// display type or its precision) changed with undo. The old value is read
// from the track or display when the event is made.

#include "platform/krvlib/ChangeEvt.h"

class DisplayNumericSubColumn;

class NumericDisplayChangeEvt : public ChangeEvt {
  public:
    enum Kind { Unit = 1, DisplayType = 2, Precision = 3 };

    // value is the new unit, display type or precision, as kind says.
    NumericDisplayChangeEvt(DisplayNumericSubColumn* display, Kind kind, int value);
    NumericDisplayChangeEvt(const NumericDisplayChangeEvt&) = delete;
    NumericDisplayChangeEvt& operator=(const NumericDisplayChangeEvt&) = delete;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void apply(int value);

    DisplayNumericSubColumn* m_display;
    Kind m_kind;
    int m_new;
    int m_old;
};

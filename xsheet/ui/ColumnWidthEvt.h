#pragma once
// ColumnWidthEvt: a sub-column display's width change. Starts undone; the
// old width is the display's width at construction.

#include "platform/krvlib/ChangeEvt.h"

class DisplaySubColumn;

class ColumnWidthEvt : public ChangeEvt {
  public:
    ColumnWidthEvt(DisplaySubColumn* display, double new_width);
    ~ColumnWidthEvt() override;
    // Replaces the width undo goes back to (a caller that widened the
    // display before making the event gives the width it had before).
    void set_old_width(double width) { m_old_width = width; }

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    DisplaySubColumn* m_display;
    double m_old_width;
    double m_new_width;
};

#pragma once
// MoveCellsEvt: keys at a set of rows moved up or down by an offset.
// Starts undone; owns the row set.

#include <memory>

#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/SlotList.h"

class DisplaySubColumn;

class MoveCellsEvt : public ChangeEvt {
  public:
    MoveCellsEvt(DisplaySubColumn* display, SlotList* rows, int offset);
    ~MoveCellsEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void refresh();

    DisplaySubColumn* m_display;
    std::unique_ptr<SlotList> m_rows;
    int m_offset;
};

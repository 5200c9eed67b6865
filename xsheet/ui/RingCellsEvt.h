#pragma once
// RingCellsEvt: toggles the ring of every cell of a selection; doing and
// undoing are the same operation. Recorded after the fact (the caller
// toggles it once to perform it).

#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/KRVLinkedList.h"

class BaseXSheetSelectionList;
class DisplayXSheet;

class RingCellsEvt : public ChangeEvt {
  public:
    RingCellsEvt(DisplayXSheet* display, BaseXSheetSelectionList* selection);
    ~RingCellsEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void ring();

    DisplayXSheet* m_display;
    KRVLinkedList m_cells{false};
};

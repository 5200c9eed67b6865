#pragma once
// ColumnOrderEvt: one end of a column drag. The pointer tool records a pair
// around the drag: the order before (restore on redo false: undoing puts
// it back) and after (restore on redo true: redoing puts it back).

#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/KRVLinkedList.h"

class DisplayColumn;

class ColumnOrderEvt : public ChangeEvt {
  public:
    ColumnOrderEvt(DisplayColumn* display, bool restore_on_redo);
    ~ColumnOrderEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void restore();

    DisplayColumn* m_display;
    KRVLinkedList m_saved{false};
    bool m_restore_on_redo;
};

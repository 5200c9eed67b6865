#pragma once
// ColumnTimingEvt: keys moved from one set of frames to another at once
// (retiming). Starts undone; owns both frame arrays.

#include <memory>

#include "platform/krvlib/ChangeEvt.h"

class DisplaySubColumn;
class IntArray;

class ColumnTimingEvt : public ChangeEvt {
  public:
    ColumnTimingEvt(DisplaySubColumn* display, IntArray* old_frames, IntArray* new_frames);
    ~ColumnTimingEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void refresh();

    DisplaySubColumn* m_display;
    std::unique_ptr<IntArray> m_new_frames;
    std::unique_ptr<IntArray> m_old_frames;
};

#pragma once
// FrameFormatEvt: a frame-number sub-column's format changed. Starts
// undone; without a display it changes the model only.

#include "platform/krvlib/ChangeEvt.h"
#include "xsheet/model/FrameNumberFormat.h"

class FrameNumberSubColumn;

class FrameFormatEvt : public ChangeEvt {
  public:
    FrameFormatEvt(FrameNumberSubColumn* sub_column, FrameNumberFormat new_format);
    ~FrameFormatEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void apply(FrameNumberFormat format);

    FrameNumberSubColumn* m_sub_column;
    FrameNumberFormat m_new_format;
    FrameNumberFormat m_old_format;
};

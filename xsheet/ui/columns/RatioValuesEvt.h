#pragma once
// RatioValuesEvt: an edit of a ratioed key's ratio values (source, ratios,
// lock values and frame), with undo. The caller applies the new values to
// the target first, then builds the event with a copy of the values from
// before: undo brings those back, redo the values the target had when the
// event was built.

#include <memory>

#include "platform/krvlib/ChangeEvt.h"

class RatioKeyCellData;

class RatioValuesEvt : public ChangeEvt {
  public:
    // before is copied (the caller keeps it); target must outlive the
    // event's use. starts_undone as for every ChangeEvt: false for an edit
    // already applied.
    RatioValuesEvt(const RatioKeyCellData* before, RatioKeyCellData* target, bool starts_undone);
    ~RatioValuesEvt() override;
    RatioValuesEvt(const RatioValuesEvt&) = delete;
    RatioValuesEvt& operator=(const RatioValuesEvt&) = delete;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void assign(const RatioKeyCellData& values);

    RatioKeyCellData* m_target;
    std::unique_ptr<RatioKeyCellData> m_before;
    std::unique_ptr<RatioKeyCellData> m_after;
};

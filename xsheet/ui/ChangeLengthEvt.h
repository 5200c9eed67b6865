#pragma once
// ChangeLengthEvt: a new scene length (and trims). Starts undone. Without a
// sheet display it changes the model only. A change that makes or drops
// many frame numbers (a frame-number track holds a key and a display cell
// per frame) says it may take long, so it runs under the busy cursor.

#include "platform/krvlib/ChangeEvt.h"

class CoverSheet;
class XSheet;

class ChangeLengthEvt : public ChangeEvt {
  public:
    // Keeps the cover sheet's current trims.
    ChangeLengthEvt(XSheet* xsheet, int new_length);
    ChangeLengthEvt(XSheet* xsheet, int new_length, int new_start_trim, int new_end_trim);
    ~ChangeLengthEvt() override;

    // The frame numbers made or dropped, counted over every frame-number
    // track, that make the change take long.
    static constexpr long long long_change_frames = 50000;
    bool inq_may_take_long() const override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void apply(int length, int start_trim, int end_trim);

    XSheet* m_xsheet;
    CoverSheet* m_cover_sheet;
    int m_old_length = 0;
    int m_new_length;
    int m_old_start_trim = 0;
    int m_new_start_trim = 0;
    int m_old_end_trim = 0;
    int m_new_end_trim = 0;
};

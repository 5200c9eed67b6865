#pragma once
// ColourInterpModeEvt: a colour track's interpolation space (1 RGB, 2 HSV,
// 3 CMYK) changed, with undo. Each way drops the track's inbetweens (they
// blend again in the space now set) and tells the track display's selection
// list that its selection changed, so the inspector window shows the space.
// Built undone; the first toggle sets the new space.

#include "platform/krvlib/ChangeEvt.h"

class ColourSubColumn;

class ColourInterpModeEvt : public ChangeEvt {
  public:
    // The old space is read now; track must outlive the event's use.
    ColourInterpModeEvt(ColourSubColumn* track, int mode);
    ~ColourInterpModeEvt() override;
    ColourInterpModeEvt(const ColourInterpModeEvt&) = delete;
    ColourInterpModeEvt& operator=(const ColourInterpModeEvt&) = delete;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void apply(int mode);

    ColourSubColumn* m_track;
    int m_new;
    int m_old;
};

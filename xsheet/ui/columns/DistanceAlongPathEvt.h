#pragma once
// DistanceAlongPathEvt: a path key's distance along its path changed, with
// undo. Each way the key recomputes its position and its track display
// refits its value slots; undoing also has the track redrawn in full.

#include "platform/krvlib/ChangeEvt.h"

class DisplayKeyCell;

class DistanceAlongPathEvt : public ChangeEvt {
  public:
    // key: the display of a path key; it must outlive the event's use.
    // Starts undone: the first toggle sets new_distance.
    DistanceAlongPathEvt(DisplayKeyCell* key, double old_distance, double new_distance);

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void apply(double distance);

    DisplayKeyCell* m_key;
    double m_old;
    double m_new;
};

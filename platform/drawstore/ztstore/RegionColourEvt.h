#pragma once
// RegionColourEvt: the undo event of recolouring regions of a drawing (one
// or more (layer, id, old colour, new colour) changes), built already
// performed. Its area is the regions' bounds in field units.
#include <vector>

#include "platform/drawstore/ztstore/ZtLColour.h"
#include "platform/krvlib/ChangeEvt.h"

class Drawing;

class RegionColourEvt : public ChangeEvt {
  public:
    struct Change {
        int layer;
        zt_region id;
        zt_lcolour old_colour;
        zt_lcolour new_colour;
    };
    // The drawing must outlive the event (its recorder takes the event out
    // of the history when the drawing goes).
    RegionColourEvt(Drawing* drawing, std::vector<Change> changes, ChangeUnion* area);
    ~RegionColourEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    Drawing* m_drawing;
    std::vector<Change> m_changes;
};

#pragma once
// RegionLayersEvt: the undo event of an edit that changed region labels
// (set_colour, draw_line), built already performed. It keeps, per touched
// layer, copies of the tiles the edit wrote (taken before their first
// change, and as left) and the region table before and after, so undo and
// redo give back ids and labels byte for byte. Its area is the changed
// pixels' box in field units.
#include <vector>

#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/IntRect.h"

class Drawing;

class RegionLayersEvt : public ChangeEvt {
  public:
    struct LayerChange {
        int layer;
        RegionLayer::Snapshot before;
        RegionLayer::Snapshot after;
    };
    // box: the changed pixels, for the drawing's adjacent information.
    RegionLayersEvt(Drawing* drawing, std::vector<LayerChange> changes, const IntRect& box,
                    ChangeUnion* area);
    ~RegionLayersEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    Drawing* m_drawing;
    std::vector<LayerChange> m_changes;
    IntRect m_box;
};

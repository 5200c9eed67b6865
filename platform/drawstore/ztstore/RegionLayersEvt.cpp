/*
 * Undo and redo both go through Drawing::restore_layers with the same changes and box; the flag is
 * true for undo and false for redo. The drawing must still exist when either runs.
 */
#include "platform/drawstore/ztstore/RegionLayersEvt.h"

#include <utility>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/krvlib/ChangeUnion.h"

RegionLayersEvt::RegionLayersEvt(Drawing* drawing, std::vector<LayerChange> changes,
                                 const IntRect& box, ChangeUnion* area)
    : ChangeEvt(area, false), m_drawing(drawing), m_changes(std::move(changes)), m_box(box) {}

RegionLayersEvt::~RegionLayersEvt() = default;

void RegionLayersEvt::do_opp_action() {
    m_drawing->restore_layers(m_changes, true, m_box);
}

void RegionLayersEvt::do_action() {
    m_drawing->restore_layers(m_changes, false, m_box);
}

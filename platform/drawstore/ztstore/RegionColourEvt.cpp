/*
 * Replays one stored list of region recolourings in either direction, passing the drawing true to
 * undo and false to do them again.
 */
#include "platform/drawstore/ztstore/RegionColourEvt.h"

#include <utility>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/krvlib/ChangeUnion.h"

RegionColourEvt::RegionColourEvt(Drawing* drawing, std::vector<Change> changes, ChangeUnion* area)
    : ChangeEvt(area, false), m_drawing(drawing), m_changes(std::move(changes)) {}

RegionColourEvt::~RegionColourEvt() = default;

void RegionColourEvt::do_opp_action() {
    m_drawing->apply_region_colours(m_changes, true);
}

void RegionColourEvt::do_action() {
    m_drawing->apply_region_colours(m_changes, false);
}

/*
 * Switches a numeric track between two integer settings held in one event: the new one passed in
 * and the old one read at construction. Doing and undoing both run through apply, which picks the
 * target by kind: the unit goes to the track and its unit handler, the display type or precision
 * to the display.
 */
#include "xsheet/ui/columns/NumericDisplayChangeEvt.h"

#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"

namespace {

int current_value(DisplayNumericSubColumn* display, NumericDisplayChangeEvt::Kind kind) {
    NumericSubColumn* track = display ? display->inq_numeric_sub_column() : nullptr;
    switch (kind) {
        case NumericDisplayChangeEvt::Unit:
            return track ? static_cast<int>(track->inq_unit_type()) : 0;
        case NumericDisplayChangeEvt::DisplayType:
            return display ? display->inq_display_type() : 111;
        case NumericDisplayChangeEvt::Precision:
            return display ? display->inq_precision() : 0;
    }
    return 0;
}

}  // namespace

// The old value is captured here, so the event must be made before the setting changes; made
// afterwards, undo would put back the new value.
NumericDisplayChangeEvt::NumericDisplayChangeEvt(DisplayNumericSubColumn* display, Kind kind,
                                                 int value)
    : ChangeEvt(nullptr, true),
      m_display(display),
      m_kind(kind),
      m_new(value),
      m_old(current_value(display, kind)) {}

void NumericDisplayChangeEvt::do_action() {
    apply(m_new);
}

void NumericDisplayChangeEvt::do_opp_action() {
    apply(m_old);
}

void NumericDisplayChangeEvt::apply(int value) {
    // The track is required for all three kinds, so a display without one keeps its display type
    // and precision as well.
    NumericSubColumn* track = m_display ? m_display->inq_numeric_sub_column() : nullptr;
    if (!track) {
        return;
    }
    if (m_kind == Unit) {
        // A track may have no unit handler; its own unit type is still set below.
        if (KRVDefaultUnitHandler* units = track->inq_unit_handler()) {
            units->set_default_unit(static_cast<KRVUnitType>(value));
        }
        track->set_unit_type(static_cast<KRVUnitType>(value));
        m_display->update_value_width();
        return;
    }
    if (m_kind == DisplayType) {
        m_display->set_display_type(value);
    } else {
        m_display->set_precision(value);
    }
    // Other tracks move aside for the new width.
    if (DisplayXSheet* sheet = m_display->inq_display_xsheet()) {
        sheet->recalc_column_positions_and_width();
        sheet->set_bounds();
    }
}

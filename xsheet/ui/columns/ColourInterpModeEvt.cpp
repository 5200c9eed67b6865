/*
 * Sets a colour track to its new or old interpolation mode through apply(), which serves both
 * directions.
 */
#include "xsheet/ui/columns/ColourInterpModeEvt.h"

#include "xsheet/model/ColourSubColumn.h"
#include "xsheet/ui/ColumnSelectionList.h"
#include "xsheet/ui/DisplaySubColumn.h"

ColourInterpModeEvt::ColourInterpModeEvt(ColourSubColumn* track, int mode)
    : ChangeEvt(nullptr, true),
      m_track(track),
      m_new(mode),
      m_old(track ? track->inq_colour_interp_mode() : mode) {}

ColourInterpModeEvt::~ColourInterpModeEvt() = default;

void ColourInterpModeEvt::do_action() {
    apply(m_new);
}

void ColourInterpModeEvt::do_opp_action() {
    apply(m_old);
}

void ColourInterpModeEvt::apply(int mode) {
    if (!m_track) {
        return;
    }
    // The mode is set before the display and the selection list are told, so a mode they read back
    // is already the new one. A track without a display still changes.
    m_track->set_colour_interp_mode(mode);
    if (DisplaySubColumn* display = m_track->inq_display_graphic()) {
        display->need_redraw();
        if (ColumnSelectionList* list = display->inq_column_selection_list()) {
            list->selection_changed();
        }
    }
}

/*
 * Switches a frame-number sub-column between two formats; doing and undoing share one path that
 * sets the model first and then refits the display.
 */
#include "xsheet/ui/FrameFormatEvt.h"

#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/ui/ColumnSelectionList.h"
#include "xsheet/ui/DisplaySubColumn.h"

// The old format is read here, so the event must be built before the sub-column is changed.
FrameFormatEvt::FrameFormatEvt(FrameNumberSubColumn* sub_column, FrameNumberFormat new_format)
    : ChangeEvt(nullptr, true),
      m_sub_column(sub_column),
      m_new_format(new_format),
      m_old_format(sub_column ? sub_column->inq_format() : new_format) {}

FrameFormatEvt::~FrameFormatEvt() = default;

void FrameFormatEvt::do_action() {
    apply(m_new_format);
}

void FrameFormatEvt::do_opp_action() {
    apply(m_old_format);
}

void FrameFormatEvt::apply(FrameNumberFormat format) {
    if (!m_sub_column) {
        return;
    }
    m_sub_column->set_format(format);
    if (DisplaySubColumn* display = m_sub_column->inq_display_graphic()) {
        // The minimum width is computed after the format is set, so it reflects the new one.
        display->update_width(display->calc_minimum_required_width());
        if (ColumnSelectionList* list = display->inq_column_selection_list()) {
            list->selection_changed();
        }
    }
}

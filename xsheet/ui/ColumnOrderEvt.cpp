/*
 * Remembers a column's child order at construction and puts it back on either undo or redo, as the
 * flag chooses; the other direction does nothing.
 */
#include "xsheet/ui/ColumnOrderEvt.h"

#include "xsheet/ui/DisplayColumn.h"

ColumnOrderEvt::ColumnOrderEvt(DisplayColumn* display, bool restore_on_redo)
    : ChangeEvt(nullptr, false), m_display(display), m_restore_on_redo(restore_on_redo) {
    if (display) {
        for (KRVObject* o : display->inq_sub_column_list()) {
            m_saved.add(o);
        }
    }
}

ColumnOrderEvt::~ColumnOrderEvt() = default;

void ColumnOrderEvt::do_action() {
    if (m_restore_on_redo) {
        restore();
    }
}

void ColumnOrderEvt::do_opp_action() {
    if (!m_restore_on_redo) {
        restore();
    }
}

void ColumnOrderEvt::restore() {
    if (!m_display) {
        return;
    }
    // The display list must be set first, because match_column_lists reads it to reorder the
    // model.
    m_display->set_sub_column_list(m_saved);
    m_display->match_column_lists();
    m_display->recalc_column_positions_and_width();
    m_display->set_bounds();
}

/*
 * Writes one element of a key's value forwards or backwards and lets the display follow. Both
 * directions share write, which stores the number, refits the track's value width, notifies the
 * selection if the key is in it, and redraws the key.
 */
#include "xsheet/ui/columns/NumericValueChangeEvt.h"

#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/KeyCellSelectionList.h"
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"

NumericValueChangeEvt::NumericValueChangeEvt(DisplayKeyCell* key, double old_value,
                                             double new_value, int element)
    : ChangeEvt(nullptr, true),
      m_key(key),
      m_new(new_value),
      m_old(old_value),
      m_element(element) {}

void NumericValueChangeEvt::do_action() {
    write(m_new);
}

void NumericValueChangeEvt::do_opp_action() {
    write(m_old);
}

void NumericValueChangeEvt::write(double value) {
    if (!m_key || !m_key->inq_key()) {
        return;
    }
    auto* data = dynamic_cast<BaseNumericCellData*>(m_key->inq_key()->inq_data());
    // The element must lie inside the data's order: with order 2, elements 0 and 1 are written,
    // and 2 or -1 leaves the key untouched.
    if (!data || m_element < 0 || m_element >= data->inq_order()) {
        return;
    }
    data->set_element(m_element, value);
    if (auto* display = dynamic_cast<DisplayNumericSubColumn*>(m_key->inq_disp_sub_column())) {
        // The new number may need more or less room than the old one, so the width is worked out
        // after the write.
        display->update_value_width();
        // The inspector's Key tab shows a selected key's value: it follows
        // the edit, its undo and its redo at the next idle pass.
        if (m_key->is_selected()) {
            if (KeyCellSelectionList* list = display->inq_key_selection_list()) {
                list->selection_changed();
            }
        }
    }
    m_key->need_redraw();
}

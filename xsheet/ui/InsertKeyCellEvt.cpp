/*
 * Takes one key out of a sub-column and puts it back, keeping the model's keys, the display cells
 * and the previous key's ease curve in step. The caller inserts the key itself and then names it
 * through set_new_key; until then both directions do nothing. Undoing frees the cell from editing
 * and selection before the key is unlinked, and redoing links the key before placing its cell.
 */
#include "xsheet/ui/InsertKeyCellEvt.h"

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/splinelib/Fairing.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/XSheetCellEditor.h"

// Passing false starts the event as done, so the first toggle removes the key. The curve is copied
// here, so the event must be built before the insertion alters the previous key.
InsertKeyCellEvt::InsertKeyCellEvt(DisplaySubColumn* display, KeyCell* previous_key)
    : ChangeEvt(nullptr, false), m_display(display) {
    if (previous_key && previous_key->inq_fairing()) {
        m_saved_curve = std::make_unique<Fairing>(previous_key->inq_interp_len());
        previous_key->inq_fairing()->copy_into(m_saved_curve.get());
    }
}

InsertKeyCellEvt::~InsertKeyCellEvt() {
    // Once undone, the key no longer points to its cell, so the two are deleted separately.
    if (inq_undone()) {
        delete m_key_display;
        delete m_key;
    }
}

void InsertKeyCellEvt::set_new_key(KeyCell* key) {
    m_key = key;
    m_key_display = key ? key->inq_display_cell() : nullptr;
}

void InsertKeyCellEvt::do_action() {
    if (!m_key || !m_display || !m_display->inq_sub_column()) {
        return;
    }
    m_display->inq_sub_column()->insert_key(m_key, m_key->inq_number());
    if (m_key_display) {
        m_display->add_cell(m_key_display);
        m_key->set_display_cell(m_key_display);
        m_key_display->set_row(m_key->inq_number());
        m_key_display->set_bounds();
    }
    if (KeyCell* prev = m_key->inq_prev_key()) {
        if (BaseDisplayCell* d = prev->inq_display_cell()) {
            d->set_bounds();
        }
    }
}

void InsertKeyCellEvt::do_opp_action() {
    if (!m_key || !m_display || !m_display->inq_sub_column()) {
        return;
    }
    // Read again because the key's cell may differ from the one seen in set_new_key.
    m_key_display = m_key->inq_display_cell();
    if (m_key_display) {
        if (m_key_display->inq_is_editing_text()) {
            if (XSheetCellEditor* editor = m_key_display->inq_cell_editor()) {
                editor->set_cell(nullptr);
                editor->take_text();
            }
            m_key_display->set_is_editing_text(false);
        }
        if (m_key_display->is_selected()) {
            if (GraphicCanvas_PBC* canvas = m_key_display->inq_canvas()) {
                canvas->remove_selection(m_key_display);
            }
            m_key_display->set_selected(false);
        }
        m_display->remove_cell(m_key_display);
    }
    m_key->set_display_cell(nullptr);
    // The previous key must be fetched while this key is still linked into the sub-column.
    KeyCell* prev = m_key->inq_prev_key();
    m_display->inq_sub_column()->remove_key(m_key);
    if (prev) {
        if (m_saved_curve && prev->inq_fairing()) {
            m_saved_curve->copy_shape_into(prev->inq_fairing());
        }
        if (BaseDisplayCell* d = prev->inq_display_cell()) {
            d->set_bounds();
        }
    }
}

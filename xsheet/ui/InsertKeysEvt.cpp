/*
 * Puts a batch of keys into one track together with their display cells, and takes them out again.
 * After insert_keys, a key's inq_sub_column tells whether the track accepted it, and the loops and
 * the destructor use that test to tell accepted keys from refused ones. Missing cells are created
 * on insertion and stay attached to their keys when undone, so redoing reuses them. The key before
 * the batch is laid out again in both directions, because the key that follows it changes.
 */
#include "xsheet/ui/InsertKeysEvt.h"

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/XSUIFactory.h"
#include "xsheet/ui/XSheetCellEditor.h"

InsertKeysEvt::InsertKeysEvt(DisplaySubColumn* display, std::vector<KeyCell*> keys, int frame)
    : ChangeEvt(nullptr, true), m_display(display), m_keys(std::move(keys)), m_frame(frame) {}

InsertKeysEvt::~InsertKeysEvt() {
    SubColumn* sub = m_display != nullptr ? m_display->inq_sub_column() : nullptr;
    for (KeyCell* key : m_keys) {
        // Keys in the track belong to it; refused ones, and all of them
        // while undone, are the event's.
        if (inq_undone() || sub == nullptr || key->inq_sub_column() != sub) {
            // The cell goes first and the key's pointer to it is cleared, so the key does not hold
            // a deleted cell while it is destroyed.
            delete key->inq_display_cell();
            key->set_display_cell(nullptr);
            delete key;
        }
    }
}

void InsertKeysEvt::do_action() {
    SubColumn* sub = m_display != nullptr ? m_display->inq_sub_column() : nullptr;
    if (sub == nullptr || m_keys.empty()) {
        return;
    }
    sub->insert_keys(m_frame, m_keys.data(), static_cast<int>(m_keys.size()));
    for (KeyCell* key : m_keys) {
        if (key->inq_sub_column() != sub) {
            continue;
        }
        BaseDisplayCell* display = key->inq_display_cell();
        if (display == nullptr) {
            display = XSUIFactory::create_cell(key->class_name(), key, nullptr, key->inq_number());
            key->set_display_cell(display);
        }
        if (display != nullptr) {
            m_display->add_cell(display);
            display->set_row(key->inq_number());
            display->set_bounds();
        }
    }
    if (KeyCell* prev = m_keys.front()->inq_prev_key()) {
        if (BaseDisplayCell* d = prev->inq_display_cell()) {
            d->set_bounds();
        }
    }
}

void InsertKeysEvt::do_opp_action() {
    SubColumn* sub = m_display != nullptr ? m_display->inq_sub_column() : nullptr;
    if (sub == nullptr || m_keys.empty()) {
        return;
    }
    // Taken before the loop, since removal unlinks the first key; a refused first key has no
    // neighbour in this track to refresh.
    KeyCell* prev =
        m_keys.front()->inq_sub_column() == sub ? m_keys.front()->inq_prev_key() : nullptr;
    for (KeyCell* key : m_keys) {
        if (key->inq_sub_column() != sub) {
            continue;
        }
        if (BaseDisplayCell* display = key->inq_display_cell()) {
            if (display->inq_is_editing_text()) {
                // The editor lets go of the cell before the cell leaves the sub-column, so it does
                // not stay bound to a removed one.
                if (XSheetCellEditor* editor = display->inq_cell_editor()) {
                    editor->set_cell(nullptr);
                    editor->take_text();
                }
                display->set_is_editing_text(false);
            }
            if (display->is_selected()) {
                if (GraphicCanvas_PBC* canvas = display->inq_canvas()) {
                    canvas->remove_selection(display);
                }
                display->set_selected(false);
            }
            m_display->remove_cell(display);
        }
        sub->remove_key(key);
    }
    if (prev != nullptr) {
        // With the batch gone, the previous key's length is reset, not restored from a saved curve
        // as in InsertKeyCellEvt.
        prev->reset_interp_len();
        if (BaseDisplayCell* d = prev->inq_display_cell()) {
            d->set_bounds();
        }
    }
}

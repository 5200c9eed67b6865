/*
 * Stores the old and the new value of one key property when it is made, so that apply can set
 * either one later. m_kind says which pair is in use: 1 the curves, 2 the modes, 3 the rates.
 * After the model changes, the key's display cell and its selection list are brought up to date.
 */
#include "xsheet/ui/KeyInterpChngEvt.h"

#include "platform/splinelib/Fairing.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/KeyCellSelectionList.h"

KeyInterpChngEvt::KeyInterpChngEvt(KeyCell* key, const Fairing* new_curve)
    : ChangeEvt(nullptr, true), m_key(key), m_kind(1) {
    // Both curves are copied, so later edits of the caller's curve or the key's do not alter the
    // event. A key without a curve leaves m_old_curve null.
    m_new_curve = std::make_unique<Fairing>(1);
    if (new_curve) {
        new_curve->copy_into(m_new_curve.get());
    }
    if (key && key->inq_fairing()) {
        m_old_curve = std::make_unique<Fairing>(1);
        key->inq_fairing()->copy_into(m_old_curve.get());
    }
}

KeyInterpChngEvt::KeyInterpChngEvt(KeyCell* key, int new_sample_rate)
    : ChangeEvt(nullptr, true),
      m_key(key),
      m_kind(3),
      m_new_rate(new_sample_rate),
      m_old_rate(key ? key->inq_sample_rate() : 1) {}

KeyInterpChngEvt::KeyInterpChngEvt(KeyCell* key, InterpMode new_mode)
    : ChangeEvt(nullptr, true),
      m_key(key),
      m_kind(2),
      m_new_mode(new_mode),
      m_old_mode(key ? key->inq_mode_actual() : interp_inbetween) {}

KeyInterpChngEvt::~KeyInterpChngEvt() = default;

void KeyInterpChngEvt::do_action() {
    apply(true);
}

void KeyInterpChngEvt::do_opp_action() {
    apply(false);
}

// The key is not owned and must outlive the event; a null key makes both directions do nothing.
void KeyInterpChngEvt::apply(bool forward) {
    if (!m_key) {
        return;
    }
    switch (m_kind) {
        case 1: {
            Fairing* curve = forward ? m_new_curve.get() : m_old_curve.get();
            if (curve && m_key->inq_fairing()) {
                curve->copy_shape_into(m_key->inq_fairing());
                m_key->fairing_changed();
            }
            break;
        }
        case 2:
            m_key->set_mode(forward ? m_new_mode : m_old_mode);
            break;
        case 3:
            m_key->set_sample_rate(forward ? m_new_rate : m_old_rate);
            break;
        default:
            break;
    }
    BaseDisplayCell* display = m_key->inq_display_cell();
    if (!display) {
        return;
    }
    display->set_bounds();
    if (display->is_selected() && display->inq_disp_sub_column()) {
        // For a selected key the list's shared curve is now stale; selection_changed marks it so.
        if (KeyCellSelectionList* list = display->inq_disp_sub_column()->inq_key_selection_list()) {
            list->selection_changed();
        }
    }
}

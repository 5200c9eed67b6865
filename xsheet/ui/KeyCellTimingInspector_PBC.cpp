/*
 * Turns the page's interpolation, rate and curve edits into changes on the key selection list and
 * groups them into undo steps. Each edit finds the list afresh through inq_selection_list, lets it
 * record the key changes, closes the sheet's step where the list leaves that to its caller, and
 * asks for a refill. Curve edits made during a drag set m_curve_step_open, which tells
 * curve_drag_ended that a step is waiting to be closed.
 */
#include "xsheet/ui/KeyCellTimingInspector_PBC.h"

#include "app/OrvaneApp_PBC.h"
#include "app/UIKRVScene.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/splineui/FairingEditor_PBC.h"
#include "xsheet/model/BaseCell.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/KeyCellSelectionList.h"

KeyCellTimingInspector_PBC::KeyCellTimingInspector_PBC(FairingEditor_PBC* editor)
    : m_editor(editor) {}

KeyCellTimingInspector_PBC::~KeyCellTimingInspector_PBC() = default;

KRVString KeyCellTimingInspector_PBC::inq_name() const {
    return "Timing";
}

void KeyCellTimingInspector_PBC::update_when_selection_changed() {}

KeyCellSelectionList* KeyCellTimingInspector_PBC::inq_selection_list() const {
    // Each link is tested for null, so a key without a display cell is passed over; the first key
    // that leads to a sheet decides.
    for (KRVObject* obj : inq_key_list()) {
        auto* key = dynamic_cast<BaseCell*>(obj);
        BaseDisplayCell* cell = key ? key->inq_display_cell() : nullptr;
        DisplaySubColumn* display = cell ? cell->inq_disp_sub_column() : nullptr;
        DisplayXSheet* sheet = display ? display->inq_display_xsheet() : nullptr;
        if (sheet != nullptr) {
            return sheet->inq_key_selection_list();
        }
    }
    OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app();
    UIKRVScene* scene = app ? app->inq_current_ui_scene() : nullptr;
    DisplayXSheet* sheet = scene ? scene->inq_display_xsheet() : nullptr;
    return sheet ? sheet->inq_key_selection_list() : nullptr;
}

void KeyCellTimingInspector_PBC::refresh() {
    set_need_update();
}

void KeyCellTimingInspector_PBC::close_step(const char* label) {
    KeyCellSelectionList* list = inq_selection_list();
    DisplayXSheet* display = list ? list->inq_disp_xsheet() : nullptr;
    XSheet* sheet = display ? display->inq_xsheet() : nullptr;
    if (sheet != nullptr) {
        sheet->end_change(label);
    }
}

void KeyCellTimingInspector_PBC::set_interp_tag(int tag) {
    int state = 3;
    // States run one below the tags, so tag_hold (2) becomes state 1. An unknown tag returns
    // before the list or the page is touched.
    switch (tag) {
        case tag_inbetween:
            state = 0;
            break;
        case tag_hold:
            state = 1;
            break;
        case tag_blank:
            state = 2;
            break;
        default:
            KRV_REPORT_ERROR() << "Unrecognised tag setting inbetween state.\n";
            return;
    }
    KeyCellSelectionList* list = inq_selection_list();
    // The list records one event per key it changed; they become one step
    // here so that they do not merge into the next unrelated edit.
    if (list != nullptr && list->set_interp_state(state) > 0) {
        close_step("interp changed");
    }
    refresh();
    // The change may have made the first inbetween key or removed the last, so the editor is given
    // the list's curve again, which may now be null.
    if (m_editor != nullptr && list != nullptr) {
        m_editor->set_current_fairing(list->inq_fairing());
    }
}

void KeyCellTimingInspector_PBC::set_sample_rate(int rate) {
    if (rate < 1) {
        return;
    }
    KeyCellSelectionList* list = inq_selection_list();
    if (list != nullptr && list->can_set_sample_rate(rate)) {
        // The list closes the undo step of a rate change itself, so close_step is not called here.
        list->set_sample_rate(rate);
    }
    refresh();
}

void KeyCellTimingInspector_PBC::curve_edited() {
    KeyCellSelectionList* list = inq_selection_list();
    if (list != nullptr) {
        list->fairing_changed();
        // A drag edits the curve at every step; the steps become one undo
        // step when the drag ends.
        if (m_editor != nullptr && m_editor->inq_dragged_cp() != nullptr) {
            m_curve_step_open = true;
        } else {
            close_step("interp change");
        }
    }
    refresh();
}

void KeyCellTimingInspector_PBC::curve_drag_ended() {
    // A drag without edits leaves the flag false and closes no step.
    if (m_curve_step_open) {
        m_curve_step_open = false;
        close_step("interp change");
    }
}

/*
 * Reads and edits the interpolation of the selected keys as a group: mode state, sample rate and
 * ease curve. One shared curve stands for the selection; it is rebuilt when inq_fairing finds it
 * marked out of date, and fairing_changed writes it back to the keys. Edits go through
 * KeyInterpChngEvt objects, which are toggled to apply the change and then handed to the sheet's
 * current undo step. set_sample_rate closes that step itself, while set_interp_state and
 * fairing_changed leave it open.
 */
#include "xsheet/ui/KeyCellSelectionList.h"

#include <vector>

#include "platform/krvlib/BoundingBox.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/splinelib/Fairing.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/KeyInterpChngEvt.h"

namespace {

// Copies the selection so that edits run over a fixed set of keys, even if they alter the list.
// The cast is unchecked: the list must hold KeyCell objects.
std::vector<KeyCell*> keys_of(const KRVLinkedList& list) {
    std::vector<KeyCell*> out;
    for (KRVObject* o : list) {
        out.push_back(static_cast<KeyCell*>(o));
    }
    return out;
}

// Does the event make answers for each key (none where it answers null),
// hands it to the sheet's current step, and redraws the cells it changed.
template <class MakeEvt>
void change_each_key(DisplayXSheet* display, const KRVLinkedList& list, MakeEvt make) {
    XSheet* xsheet = display ? display->inq_xsheet() : nullptr;
    BoundingBox box;
    for (KeyCell* key : keys_of(list)) {
        KeyInterpChngEvt* evt = make(key);
        if (evt == nullptr) {
            continue;
        }
        // The event is toggled before it is handed over, so the step receives it already applied.
        // Without a sheet the change stays but cannot be undone.
        evt->toggle();
        if (xsheet) {
            xsheet->add_change_event(evt);
        } else {
            delete evt;
        }
        if (BaseDisplayCell* cell = key->inq_display_cell()) {
            box.add(cell->inq_affected_bounds());
        }
    }
    GraphicCanvas_PBC* canvas = display ? display->inq_canvas() : nullptr;
    if (canvas && !box.is_empty()) {
        canvas->need_redraw(box);
    }
}

// Modes other than inbetween and hold count as 2 here, while imode_to_interp_state answers 3 for a
// mode it does not know.
int state_of(InterpMode mode) {
    if (mode == interp_inbetween) {
        return 0;
    }
    return mode == interp_hold ? 1 : 2;
}

}  // namespace

KeyCellSelectionList::KeyCellSelectionList(DisplayXSheet* display)
    : BaseXSheetSelectionList(display), m_fairing(new Fairing(0)) {}

KeyCellSelectionList::~KeyCellSelectionList() = default;

void KeyCellSelectionList::selection_changed() {
    m_curve_out_of_date = true;
    flag_selection_controller();
}

InterpMode KeyCellSelectionList::interp_state_to_imode(int state) {
    if (state == 1) {
        return interp_hold;
    }
    return state == 2 ? interp_single_frame : interp_inbetween;
}

int KeyCellSelectionList::imode_to_interp_state(InterpMode mode) {
    switch (mode) {
        case interp_inbetween:
            return 0;
        case interp_hold:
            return 1;
        case interp_single_frame:
            return 2;
        default:
            return 3;
    }
}

// Answers 3 for no keys or for mixed states: two holds give 1, a hold and an inbetween give 3.
int KeyCellSelectionList::inq_interp_state() const {
    std::vector<KeyCell*> keys = keys_of(m_list);
    if (keys.empty()) {
        return 3;
    }
    int state = state_of(keys.front()->inq_mode_actual());
    for (KeyCell* key : keys) {
        if (state_of(key->inq_mode_actual()) != state) {
            return 3;
        }
    }
    return state;
}

// One willing key is enough, since set_interp_state skips the others.
bool KeyCellSelectionList::can_set_interp_state(int state) const {
    if (state < 0 || state > 2) {
        return false;
    }
    for (KeyCell* key : keys_of(m_list)) {
        if (key->can_set_mode(static_cast<InterpMode>(state))) {
            return true;
        }
    }
    return false;
}

int KeyCellSelectionList::set_interp_state(int state) {
    if (state < 0 || state > 2) {
        return 0;
    }
    // The cast needs the inbetween, hold and single-frame enumerators to have the values 0, 1 and
    // 2, in line with interp_state_to_imode.
    auto target = static_cast<InterpMode>(state);
    XSheet* xsheet = m_display ? m_display->inq_xsheet() : nullptr;
    BoundingBox box;
    int changed = 0;
    for (KeyCell* key : keys_of(m_list)) {
        BaseDisplayCell* display = key->inq_display_cell();
        if (!display || key->inq_mode_actual() == target || !key->can_set_mode(target)) {
            continue;
        }
        // The area is collected before and after the change, since the cell may cover a different
        // area in its new mode.
        box.add(display->inq_affected_bounds());
        auto* evt = new KeyInterpChngEvt(key, target);
        evt->toggle();
        if (xsheet) {
            xsheet->add_change_event(evt);
        } else {
            delete evt;
        }
        display->set_bounds();
        box.add(display->inq_affected_bounds());
        ++changed;
    }
    m_curve_out_of_date = true;
    GraphicCanvas_PBC* canvas = m_display ? m_display->inq_canvas() : nullptr;
    if (canvas && !box.is_empty()) {
        canvas->need_redraw(box);
    }
    return changed;
}

Fairing* KeyCellSelectionList::inq_fairing() {
    if (m_curve_out_of_date) {
        update_fairing();
    }
    return m_has_curve ? m_fairing.get() : nullptr;
}

void KeyCellSelectionList::update_fairing() {
    int count = 0;
    int sum = 0;
    for (KeyCell* key : keys_of(m_list)) {
        if (key->inq_mode() != interp_inbetween || !key->inq_fairing()) {
            continue;
        }
        // The first inbetween key lends its shape; the others add only to the averaged count.
        if (count == 0) {
            key->inq_fairing()->copy_shape_into(m_fairing.get());
        }
        sum += key->inq_fairing()->inq_number_between();
        ++count;
    }
    if (count > 0) {
        // A mixed rate comes back as 0 and is replaced by 1; selected keys in other modes also
        // take part in that comparison.
        int rate = inq_sample_rate();
        m_fairing->set_sample_rate(rate > 0 ? rate : 1);
        // Adding 0.5 before the cut rounds to the nearest count: 4 and 7 average 5.5, which
        // becomes 6.
        m_fairing->set_number_between(static_cast<int>(static_cast<double>(sum) / count + 0.5));
        m_fairing->set_multiple(count > 1);
        m_has_curve = true;
    } else {
        m_has_curve = false;
    }
    m_curve_out_of_date = false;
}

// The shared curve is the source here, so it is not marked out of date; keys in other modes are
// left alone.
void KeyCellSelectionList::fairing_changed() {
    change_each_key(m_display, m_list, [this](KeyCell* key) -> KeyInterpChngEvt* {
        return key->inq_mode() == interp_inbetween ? new KeyInterpChngEvt(key, m_fairing.get())
                                                   : nullptr;
    });
}

int KeyCellSelectionList::inq_sample_rate() const {
    std::vector<KeyCell*> keys = keys_of(m_list);
    if (keys.empty()) {
        return 0;
    }
    int rate = keys.front()->inq_sample_rate();
    for (KeyCell* key : keys) {
        if (key->inq_sample_rate() != rate) {
            return 0;
        }
    }
    return rate;
}

void KeyCellSelectionList::set_sample_rate(int rate) {
    if (!can_set_sample_rate(rate)) {
        return;
    }
    change_each_key(m_display, m_list,
                    [rate](KeyCell* key) { return new KeyInterpChngEvt(key, rate); });
    m_curve_out_of_date = true;
    XSheet* xsheet = m_display ? m_display->inq_xsheet() : nullptr;
    if (xsheet) {
        xsheet->end_change("change sample rate");
    }
}

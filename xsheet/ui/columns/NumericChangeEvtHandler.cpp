/*
 * Changes track values and paths by building an event from the old and new state, toggling it to
 * apply it, and handing it to the sheet's undo history. Value changes reach their key through the
 * track's display and may close the undo step with a label. Path changes take the sheet from the
 * track itself and leave the step open, so several of them can be joined before the caller closes
 * it.
 */
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"

#include "xsheet/model/KeyCell.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/PathKeyCell.h"
#include "xsheet/model/PathSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/columns/DisplayMoveColumn.h"
#include "xsheet/ui/columns/NumericValueChangeEvt.h"
#include "xsheet/ui/columns/PathBeadChangeEvt.h"
#include "xsheet/ui/columns/PathChangeEvt.h"

namespace {

// Applies the events, then either hands them to the sheet's undo (closing
// the step when a label is given) or drops them.
void finish(DisplaySubColumn* display, NumericValueChangeEvt* a, NumericValueChangeEvt* b,
            bool record, const char* label) {
    a->toggle();
    if (b) {
        b->toggle();
    }
    XSheet* xsheet = display->inq_xsheet();
    // The value stays changed here; only the events go, since no history took them over. Deleting
    // a null b is harmless.
    if (!record || !xsheet) {
        delete a;
        delete b;
        return;
    }
    // From here the events belong to the sheet and must not be deleted.
    xsheet->add_change_event(a);
    if (b) {
        xsheet->add_change_event(b);
    }
    if (label) {
        xsheet->end_change(label);
    }
}

}  // namespace

void NumericChangeEvtHandler::apply_change(NumericSubColumn* column, int frame, double old_value,
                                           double new_value, bool record, const char* label) {
    DisplaySubColumn* display = column ? column->inq_display_graphic() : nullptr;
    DisplayKeyCell* key = display ? display->get_key_at(frame) : nullptr;
    // A null column, a track without a display and a frame where no key can be had all end here,
    // with nothing changed or recorded.
    if (!key) {
        return;
    }
    finish(display, new NumericValueChangeEvt(key, old_value, new_value, 0), nullptr, record,
           label);
}

void NumericChangeEvtHandler::apply_change(NumericSubColumn* column, int frame,
                                           const Vector2& old_value, const Vector2& new_value,
                                           bool record, const char* label) {
    DisplaySubColumn* display = column ? column->inq_display_graphic() : nullptr;
    DisplayKeyCell* key = display ? display->get_key_at(frame) : nullptr;
    if (!key) {
        return;
    }
    // Both events are added before the step is closed, so one undo restores x and y together.
    // Going from (1, 2) to (3, 2) makes an event 1 to 3 for element 0 and one 2 to 2 for element
    // 1; the equal pair is not left out.
    finish(display, new NumericValueChangeEvt(key, old_value.x, new_value.x, 0),
           new NumericValueChangeEvt(key, old_value.y, new_value.y, 1), record, label);
}

void NumericChangeEvtHandler::set_move(MoveColumn* column, int frame, const Vector2& old_value,
                                       const Vector2& new_value, bool record) {
    auto* display =
        column ? dynamic_cast<DisplayMoveColumn*>(column->inq_display_graphic()) : nullptr;
    if (display) {
        display->set_move(frame, old_value, new_value, record);
    }
}

namespace {

// Applies evt and takes ownership of it: the sheet gets it, or it is deleted when the track has no
// sheet, leaving the change without history.
void record_open(PathSubColumn* column, ChangeEvt* evt) {
    evt->toggle();
    if (XSheet* xsheet = column->inq_xsheet()) {
        xsheet->add_change_event(evt);
    } else {
        delete evt;
    }
}

}  // namespace

void NumericChangeEvtHandler::path_changed(PathSubColumn* column, const SetSquidge* curve,
                                           bool removing) {
    if (column && curve) {
        record_open(column, new PathChangeEvt(column, curve, removing));
    }
}

void NumericChangeEvtHandler::path_bead_changed(PathSubColumn* column, PathKeyCell* key,
                                                unsigned long bead_label, bool adding) {
    if (column && key) {
        record_open(column, new PathBeadChangeEvt(column, key, bead_label, adding));
    }
}

PathKeyCell* NumericChangeEvtHandler::get_key_at(PathSubColumn* column, int frame) {
    DisplaySubColumn* display = column ? column->inq_display_graphic() : nullptr;
    DisplayKeyCell* key = display ? display->get_key_at(frame) : nullptr;
    // The display's key wraps the model's key; a key of another kind gives null.
    return key ? dynamic_cast<PathKeyCell*>(key->inq_key()) : nullptr;
}

void NumericChangeEvtHandler::remove_key_at(PathSubColumn* column, int frame) {
    if (DisplaySubColumn* display = column ? column->inq_display_graphic() : nullptr) {
        display->remove_key_at(frame);
    }
}

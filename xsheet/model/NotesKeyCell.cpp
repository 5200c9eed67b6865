/*
 * Holds a notes key to a single frame by setting that mode on creation, restoring it after a read
 * and turning down other modes in can_set_mode.
 */
#include "xsheet/model/NotesKeyCell.h"

#include "xsheet/model/NotesSubColumn.h"

KRV_DEFINE_PERSISTENT(NotesKeyCell, "KeyCell", -1)

NotesKeyCell::NotesKeyCell(NotesSubColumn* sub, int frame, unsigned long label)
    : KeyCell(sub, frame, label) {
    set_mode(interp_single_frame);
}

NotesKeyCell::NotesKeyCell(const NotesKeyCell* source) : KeyCell(source) {}

NotesKeyCell::NotesKeyCell(KRVIStream& is) : KeyCell(is) {
    // Notes are single-frame whatever a damaged file says.
    if (inq_mode_actual() != interp_single_frame) {
        // The length read from the stream belongs to the other mode, so it is cleared along with
        // it.
        set_interp_len(0);
        set_mode(interp_single_frame);
    }
}

NotesKeyCell::~NotesKeyCell() = default;

void NotesKeyCell::storer(KRVOStream& os) {
    KeyCell::storer(os);
}

BaseCell* NotesKeyCell::duplicate() const {
    return new NotesKeyCell(this);
}

unsigned long NotesKeyCell::inq_type() const {
    return 6;
}

bool NotesKeyCell::can_set_mode(InterpMode mode) const {
    return mode == interp_single_frame;
}

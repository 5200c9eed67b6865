/*
 * Switches the mode of the inspected move columns and reads one back; both methods work only on
 * displays that answer this inspector.
 */
#include "xsheet/ui/columns/MoveColumnSubInspector_PBC.h"

#include "xsheet/model/MoveColumn.h"
#include "xsheet/ui/columns/DisplayMoveColumn.h"

MoveColumnSubInspector_PBC::~MoveColumnSubInspector_PBC() = default;

void MoveColumnSubInspector_PBC::set_mode(int mode) {
    for (KRVObject* o : inq_extra_list()) {
        auto* display = dynamic_cast<DisplayMoveColumn*>(o);
        if (display && display->inq_column_sub_inspector() == this) {
            display->set_mode(mode);
        }
    }
    set_need_update();
}

int MoveColumnSubInspector_PBC::inq_mode() const {
    // Only the first entry counts: when it is something else, a move column further down is not
    // looked at.
    const KRVLinkedList& columns = inq_extra_list();
    auto* display =
        columns.count() > 0 ? dynamic_cast<DisplayMoveColumn*>(columns.inq_at(0)) : nullptr;
    auto* column = display ? dynamic_cast<MoveColumn*>(display->inq_sub_column()) : nullptr;
    if (!column || display->inq_column_sub_inspector() != this) {
        return 0;
    }
    return column->inq_mode();
}

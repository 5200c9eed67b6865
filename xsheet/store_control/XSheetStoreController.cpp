#include "xsheet/store_control/XSheetStoreController.h"

XSheetStoreController::XSheetStoreController() = default;

XSheetStoreController::~XSheetStoreController() = default;

bool XSheetStoreController::update_dirty_flags() const {
    return (m_mode_flags & ModeTrackChanges) != 0;
}

bool XSheetStoreController::check_needs_saving_flags(int flags) const {
    if ((flags & DirtyChanged) != 0) {
        return true;
    }
    return (m_mode_flags & ModeWriteAll) != 0;
}

int XSheetStoreController::clear_flags_after_save(int flags) const {
    if ((flags & DirtyChanged) != 0 && update_dirty_flags()) {
        return flags & ~DirtyChanged;
    }
    return flags;
}

XSheetStoreController* inq_xs_store_control() {
    // Never destroyed: parts may consult it from their destructors while the
    // process shuts down.
    static XSheetStoreController* store = new XSheetStoreController();
    return store;
}

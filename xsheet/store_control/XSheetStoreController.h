#pragma once
// XSheetStoreController: the process-wide scene folder store.
//
// Its mode flags are the switchboard every separately saved part of a scene
// (sheet, columns, sub-columns, cells, cover sheet, assets, the scene itself)
// consults before it records a change, when it is asked whether it must be
// written, and when a save has finished:
//
//   mode 2  write all: every part answers that it needs saving;
//   mode 4  loading: set while a scene loads (informational);
//   mode 8  track changes: parts record their changes, and a save clears
//           their changed bit.
//
// A part keeps an int of dirty flags whose bit of value 1 means "changed
// since the last save"; the other bits are not used by the scene model.
//
// There is one instance, made by the first call of inq_xs_store_control()
// and kept to the end of the process. The model has no locks: use it from
// the thread that edits scenes.

#include "platform/krvlib/KRVObject.h"

class XSheetStoreController : public KRVObject {
  public:
    static constexpr int ModeWriteAll = 2;
    static constexpr int ModeLoading = 4;
    static constexpr int ModeTrackChanges = 8;
    // The bit of a part's dirty flags that means "changed since the last save".
    static constexpr int DirtyChanged = 1;

    // A store in the starting mode (track changes). Only the process-wide
    // instance is used by the model; tests may make their own.
    XSheetStoreController();
    ~XSheetStoreController() override;

    int inq_mode_flags() const { return m_mode_flags; }
    // Replaces the whole mode word.
    void set_mode_flags(int flags) { m_mode_flags = flags; }

    // Whether parts record their changes now (mode bit 8).
    bool update_dirty_flags() const;
    // Whether a part with these dirty flags must be written: its changed bit
    // is set, or the store writes everything (mode bit 2).
    bool check_needs_saving_flags(int flags) const;
    // A part's dirty flags after it has been saved: the changed bit cleared
    // when changes are tracked, otherwise the flags as they are.
    int clear_flags_after_save(int flags) const;

  private:
    int m_mode_flags = ModeTrackChanges;
};

// The process-wide store, made on the first call; never null.
XSheetStoreController* inq_xs_store_control();

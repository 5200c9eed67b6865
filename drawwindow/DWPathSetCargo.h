#pragma once
// DWPathSetCargo: the watcher on a motion path's real curve set. Segments added to or removed from
// the path (by undo, the exposure sheet or anything else) are mirrored into the path editor's edit
// copy.

#include "platform/splinelib/SetCargo.h"

class DWPathSubNodeEditor;

class DWPathSetCargo : public SetCargo {
  public:
    // The editor is not owned and must outlive the cargo.
    explicit DWPathSetCargo(DWPathSubNodeEditor* editor) : m_editor(editor) {}

    void segment_added(SetSquidge* segment) override;
    void segment_removed(SetSquidge* segment) override;
    // A cargo of the same editor for the copy (owned by the caller).
    SetCargo* replicate(SquidgeSet* copy) override;

  private:
    DWPathSubNodeEditor* m_editor;
};

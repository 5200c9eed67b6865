#pragma once
// DWEditSetCargo: the watcher on the path editor's edit copy. Segments and markers the curve
// toolkit adds or removes are written back into the path track; the end of the toolkit's edit
// closes the undo step.

#include "platform/splinelib/SetCargo.h"

class DWPathSubNodeEditor;

class DWEditSetCargo : public SetCargo {
  public:
    // The editor is not owned and must outlive the cargo.
    explicit DWEditSetCargo(DWPathSubNodeEditor* editor) : m_editor(editor) {}

    void segment_added(SetSquidge* segment) override;
    void edit_started(const char* label) override;
    void edit_finished(const char* label) override;
    void marker_added(Bead* bead) override;
    void marker_being_removed(Bead* bead) override;
    SetCargo* replicate(SquidgeSet* copy) override;

  private:
    DWPathSubNodeEditor* m_editor;
};

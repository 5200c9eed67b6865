#pragma once
// DWPathSegmentCargo: the watcher on one segment of a motion path's real curve set. A change of the
// segment is mirrored into the path editor's edit copy.

#include "platform/splinelib/SquidgeCargo.h"

class DWPathSubNodeEditor;

class DWPathSegmentCargo : public SquidgeCargo {
  public:
    // The editor is not owned and must outlive the cargo.
    explicit DWPathSegmentCargo(DWPathSubNodeEditor* editor) : m_editor(editor) {}

    void segment_changed(SetSquidge* segment) override;
    SquidgeCargo* replicate(SetSquidge* copy) override;

  private:
    DWPathSubNodeEditor* m_editor;
};

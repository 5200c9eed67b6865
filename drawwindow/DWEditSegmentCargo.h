#pragma once
// DWEditSegmentCargo: the watcher on one segment of the path editor's edit copy. Changes and
// removals are written back into the path track; selection changes reach the node's glyph.

#include "platform/splinelib/SquidgeCargo.h"

class DWPathSubNodeEditor;

class DWEditSegmentCargo : public SquidgeCargo {
  public:
    // The editor is not owned and must outlive the cargo.
    explicit DWEditSegmentCargo(DWPathSubNodeEditor* editor) : m_editor(editor) {}

    void segment_changed(SetSquidge* segment) override;
    // Writes the removal back, then deletes this cargo.
    void segment_removed(SetSquidge* segment) override;
    void segment_selected(SetSquidge* segment) override;
    void segment_unselected(SetSquidge* segment) override;
    SquidgeCargo* replicate(SetSquidge* copy) override;

  private:
    DWPathSubNodeEditor* m_editor;
};

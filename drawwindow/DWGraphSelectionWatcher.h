#pragma once
// DWGraphSelectionWatcher: tells the scene editor when the graph's node
// selection changed. It registers with the graph when made and unregisters
// when destroyed.

#include "compositor/core/CNodeGraphSelectionWatcher.h"

class CNodeGraph;
class DWSceneEditor;

class DWGraphSelectionWatcher : public CNodeGraphSelectionWatcher {
  public:
    DWGraphSelectionWatcher(DWSceneEditor* editor, CNodeGraph* graph);
    ~DWGraphSelectionWatcher() override;

    void selection_changed() override;

  private:
    DWSceneEditor* m_editor;
    CNodeGraph* m_graph;
};

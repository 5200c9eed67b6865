#pragma once
// DWGraphWatcher: tells the scene editor when the graph's connections
// changed in a way that reaches the root (the frames are rebuilt at the
// next update), and when nodes were switched off or on for viewing.

#include "compositor/core/CNodeGraphWatcher.h"

class DWSceneEditor;

class DWGraphWatcher : public CNodeGraphWatcher {
  public:
    DWGraphWatcher(CNodeGraph* graph, DWSceneEditor* editor);
    ~DWGraphWatcher() override;

    void connections_changed(bool connected_to_root) override;
    void number_of_nodes_changed() override;
    void nodes_enabled_changed() override;

  private:
    DWSceneEditor* m_editor;
};

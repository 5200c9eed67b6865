#pragma once
// ReceiverGraphWatcher: tells the receiver-node inspector when nodes are
// added to or removed from the graph it lists transmitters of (the list
// then needs a refresh). Connection changes do not concern it.

#include "compositor/core/CNodeGraphWatcher.h"

class DataInspector_PBC;

class ReceiverGraphWatcher : public CNodeGraphWatcher {
  public:
    ReceiverGraphWatcher(CNodeGraph* graph, DataInspector_PBC* inspector);

    void connections_changed(bool connected_to_root) override;
    void number_of_nodes_changed() override;

  private:
    DataInspector_PBC* m_inspector;
};

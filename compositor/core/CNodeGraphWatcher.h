#pragma once
// CNodeGraphWatcher: an observer of a graph's connections, node count and
// nodes switched off for viewing, subclassed by the user interface. It
// attaches itself to its graph when made and detaches itself when
// destroyed; a graph destroyed first lets go of its watchers, which then
// detach from nothing.

#include "platform/krvlib/KRVObject.h"

class CNodeGraph;

class CNodeGraphWatcher : public KRVObject {
  public:
    explicit CNodeGraphWatcher(CNodeGraph* graph);
    CNodeGraphWatcher(const CNodeGraphWatcher&) = delete;
    CNodeGraphWatcher& operator=(const CNodeGraphWatcher&) = delete;
    ~CNodeGraphWatcher() override;

    // Connections were made or deleted; connected_to_root tells whether the
    // change reaches the graph's root.
    virtual void connections_changed(bool connected_to_root) = 0;
    virtual void number_of_nodes_changed() = 0;
    // Nodes of the graph were switched off or on for viewing
    // (CNode::set_is_temp_disabled): what the graph delivers changed,
    // though no connection, track or node came or went. Nothing here.
    virtual void nodes_enabled_changed() {}

    // The watched graph; null once it has been destroyed.
    CNodeGraph* inq_graph() const { return m_graph; }

  private:
    friend class CNodeGraph;
    void graph_destroyed() { m_graph = nullptr; }

    CNodeGraph* m_graph;
};

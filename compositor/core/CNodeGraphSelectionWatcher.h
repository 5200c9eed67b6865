#pragma once
// CNodeGraphSelectionWatcher: an observer of a graph's node selection. Its
// owner adds it to the graph (CNodeGraph::add_selection_watcher) and removes
// it before destroying it.

#include "platform/krvlib/KRVObject.h"

class CNodeGraphSelectionWatcher : public KRVObject {
  public:
    CNodeGraphSelectionWatcher() = default;
    ~CNodeGraphSelectionWatcher() override;

    virtual void selection_changed() = 0;
};

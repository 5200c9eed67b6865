#pragma once
// InspectorTabWatcher: told when the user chooses a tab of the inspector
// window (InspectorWindow_PBC::add_watcher). The notice carries the chosen
// tab's index, counted from the left from 0.

#include "platform/krvlib/KRVObject.h"

class InspectorTabWatcher : public KRVObject {
  public:
    InspectorTabWatcher() = default;
    ~InspectorTabWatcher() override;

    virtual void tab_selected(int index);
};

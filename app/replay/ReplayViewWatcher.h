#pragma once
// ReplayViewWatcher: tells the replay panel that the view of its scene's
// drawing window changed (a pan, a zoom, a resize), so that the "Current"
// view renders through the new one.

#include "drawwindow/ViewChangedWatcher.h"

class ReplayPanel_PBC;

class ReplayViewWatcher : public ViewChangedWatcher {
  public:
    ReplayViewWatcher(DWSceneEditor* editor, ReplayPanel_PBC* panel);
    ~ReplayViewWatcher() override;

    void view_changed() override;

  private:
    ReplayPanel_PBC* m_panel;
};

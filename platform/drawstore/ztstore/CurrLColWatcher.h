#pragma once
// CurrLColWatcher: told by CurrLColManager when the current colour or the
// selection changes. Not owned by the manager; a watcher removes itself
// before it is destroyed.
class TemplateColour;

class CurrLColWatcher {
  public:
    virtual ~CurrLColWatcher();
    virtual void curr_lcol_changed(const TemplateColour& c) = 0;
    // The selection of every group was cleared (CurrLColManager::unselect).
    virtual void selection_cleared() {}
};

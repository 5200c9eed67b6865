#pragma once
// ParameterGraphWatcher: keeps the parameter graph in step with the track it
// shows. A change of the track rebuilds the graph's curve (or marks it
// stale while an edit is under way); the track going away clears the graph
// and ends the watching.

#include "xsheet/model/SubColumnWatcher.h"

class ParameterFairingEditor;

class ParameterGraphWatcher : public SubColumnWatcher {
  public:
    // Not registered with sub here: the editor adds it.
    ParameterGraphWatcher(SubColumn* sub, ParameterFairingEditor* editor);
    // Leaves its track when it still has one.
    ~ParameterGraphWatcher() override;

    void frame_changed(int frame) override;
    void range_changed_notifier(int first, int last) override;
    void scene_closing() override;
    void subcolumn_being_removed() override;

  private:
    ParameterFairingEditor* m_editor;
};

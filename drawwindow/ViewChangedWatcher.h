#pragma once
// ViewChangedWatcher: follows the view of one drawing window: view_changed
// is called after every change of the scene editor's view. It registers
// with the scene editor when made and unregisters when destroyed. When the
// scene editor goes first it tells each watcher (editor_closing) and
// detaches it, so the watcher never reaches a freed editor: inq_scene_editor
// then answers null.

#include "platform/krvlib/KRVObject.h"

class DWSceneEditor;

class ViewChangedWatcher : public KRVObject {
  public:
    explicit ViewChangedWatcher(DWSceneEditor* editor);
    ViewChangedWatcher(const ViewChangedWatcher&) = delete;
    ViewChangedWatcher& operator=(const ViewChangedWatcher&) = delete;
    ~ViewChangedWatcher() override;

    virtual void view_changed() = 0;
    // The scene editor is being destroyed; the watcher is already off its
    // list. Subclasses that keep more of the editor drop it here.
    virtual void editor_closing();

    DWSceneEditor* inq_scene_editor() const { return m_editor; }

  private:
    friend class DWSceneEditor;
    void detach() { m_editor = nullptr; }

    DWSceneEditor* m_editor;
};

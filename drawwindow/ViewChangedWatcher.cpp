/*
 * Ties a watcher's registration to its lifetime: construction adds it to the editor and
 * destruction removes it, unless the editor pointer is null.
 */
#include "drawwindow/ViewChangedWatcher.h"

#include "drawwindow/DWSceneEditor.h"

ViewChangedWatcher::ViewChangedWatcher(DWSceneEditor* editor) : m_editor(editor) {
    if (m_editor != nullptr) {
        m_editor->add_view_watcher(this);
    }
}

ViewChangedWatcher::~ViewChangedWatcher() {
    if (m_editor != nullptr) {
        m_editor->remove_view_watcher(this);
    }
}

void ViewChangedWatcher::editor_closing() {}

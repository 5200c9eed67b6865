/*
 * Passes the watched track's notices on to the editor: a change of frames asks it to bring the
 * curve up to date, and a closing scene or a removed track tells it that the track is gone.
 */
#include "xsheet/ui/paramgraph/ParameterGraphWatcher.h"

#include "xsheet/model/SubColumn.h"
#include "xsheet/ui/paramgraph/ParameterFairingEditor.h"

ParameterGraphWatcher::ParameterGraphWatcher(SubColumn* sub, ParameterFairingEditor* editor)
    : SubColumnWatcher(sub, 0, nullptr), m_editor(editor) {}

ParameterGraphWatcher::~ParameterGraphWatcher() {
    // Without this the track would keep a pointer to a deleted watcher.
    if (SubColumn* sub = inq_sub_column()) {
        sub->remove_watcher(this);
    }
}

void ParameterGraphWatcher::frame_changed(int frame) {
    // The base collects the frame and calls range_changed_notifier, which
    // tells the editor.
    SubColumnWatcher::frame_changed(frame);
}

void ParameterGraphWatcher::range_changed_notifier(int first, int last) {
    (void)first;
    (void)last;
    clear_frame_range(first, last);
    m_editor->watched_column_changed();
}

void ParameterGraphWatcher::scene_closing() {
    SubColumnWatcher::scene_closing();
    m_editor->watched_column_gone();
}

void ParameterGraphWatcher::subcolumn_being_removed() {
    SubColumnWatcher::subcolumn_being_removed();
    m_editor->watched_column_gone();
}

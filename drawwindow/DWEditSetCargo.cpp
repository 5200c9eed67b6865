/*
 * Hands the edit copy's additions, marker removals and finished edits to the path editor, which
 * does the work; the start of an edit is ignored. A replicated set gets a new cargo with the same
 * editor.
 */
#include "drawwindow/DWEditSetCargo.h"

#include "drawwindow/DWPathSubNodeEditor.h"

void DWEditSetCargo::segment_added(SetSquidge* segment) {
    m_editor->copy_segment_added(segment);
}

void DWEditSetCargo::edit_started(const char*) {}

void DWEditSetCargo::edit_finished(const char* label) {
    m_editor->copy_edit_finished(label);
}

void DWEditSetCargo::marker_added(Bead* bead) {
    m_editor->copy_marker_added(bead);
}

void DWEditSetCargo::marker_being_removed(Bead* bead) {
    m_editor->copy_marker_being_removed(bead);
}

SetCargo* DWEditSetCargo::replicate(SquidgeSet*) {
    return new DWEditSetCargo(m_editor);
}

/*
 * Guards track writes with a flag that is passed on to the owning node editor, and supplies the
 * frame to write at.
 */
#include "drawwindow/DWSubNodeEditor.h"

#include "drawwindow/DWFrameEditor.h"
#include "drawwindow/DWNodeEditor.h"

DWSubNodeEditor::DWSubNodeEditor(DWFrameEditor* frame_editor, DWNodeEditor* node_editor)
    : m_frame_editor(frame_editor), m_node_editor(node_editor) {}

DWSubNodeEditor::~DWSubNodeEditor() = default;

bool DWSubNodeEditor::set_active() {
    if (m_active) {
        return true;
    }
    m_active = true;
    if (m_node_editor != nullptr) {
        // The answer is ignored: only this editor's own flag decides whether the caller must stop.
        m_node_editor->set_active();
    }
    return false;
}

void DWSubNodeEditor::clear_active() {
    if (!m_active) {
        return;
    }
    if (m_node_editor != nullptr) {
        m_node_editor->clear_active();
    }
    m_active = false;
}

int DWSubNodeEditor::inq_frameno() const {
    return m_frame_editor != nullptr ? m_frame_editor->inq_frame_no() : 1;
}

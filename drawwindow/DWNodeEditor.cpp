#include "drawwindow/DWNodeEditor.h"

DWNodeEditor::DWNodeEditor(DWFrameEditor* frame_editor) : m_frame_editor(frame_editor) {}

DWNodeEditor::~DWNodeEditor() = default;

bool DWNodeEditor::inq_has_glyph() const {
    return false;
}

Glyph* DWNodeEditor::inq_glyph() {
    return nullptr;
}

void DWNodeEditor::update_glyph(int) {}

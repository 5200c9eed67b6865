/*
 * Checks that a node suits this editor, then supplies the base editor with the node's move column
 * and editing glyph.
 */
#include "drawwindow/DWTranslateNodeEditor.h"

#include <typeinfo>

#include "compositor/affine/CNodeTranslate.h"
#include "drawwindow/DWTranslateEditGlyph.h"

DWTranslateNodeEditor* DWTranslateNodeEditor::make(DWFrameEditor* frame_editor, DWNode* node) {
    auto* move = dynamic_cast<CNodeTranslate*>(node);
    // The null test must come first, since typeid of a dereferenced null pointer throws.
    if (move == nullptr || typeid(*move) != typeid(CNodeTranslate) ||
        move->inq_translate_subcolumn() == nullptr) {
        return nullptr;
    }
    return new DWTranslateNodeEditor(frame_editor, move);
}

DWTranslateNodeEditor::DWTranslateNodeEditor(DWFrameEditor* frame_editor, CNodeTranslate* node)
    : DWMoveNodeEditor(frame_editor, node), m_node(node) {
    // Runs after m_node is set; during the base constructor, virtual calls would not reach this
    // class's overrides.
    start_watching();
}

DWTranslateNodeEditor::~DWTranslateNodeEditor() = default;

MoveColumn* DWTranslateNodeEditor::inq_move_column() const {
    return m_node != nullptr ? m_node->inq_translate_subcolumn() : nullptr;
}

DWMoveEditGlyph* DWTranslateNodeEditor::make_glyph() {
    return new DWTranslateEditGlyph(this, inq_frame_editor(), m_node);
}

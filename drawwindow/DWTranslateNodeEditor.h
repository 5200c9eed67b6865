#pragma once
// DWTranslateNodeEditor: the on-screen editor of a plain move node
// (CNodeTranslate). Its glyph (DWTranslateEditGlyph) drags the position,
// one step "Move" per drag; in path mode the body moves nothing. Every
// sub-column of the node's column is a position sub-column, watched by the
// motion-path sub-editor.

#include "drawwindow/DWMoveNodeEditor.h"

class CNodeTranslate;

class DWTranslateNodeEditor : public DWMoveNodeEditor {
  public:
    // A new editor, or null when node is not exactly a move node (the
    // axis moves and the camera move have their own editors) or has no
    // move column (a damaged scene).
    static DWTranslateNodeEditor* make(DWFrameEditor* frame_editor, DWNode* node);

    DWTranslateNodeEditor(DWFrameEditor* frame_editor, CNodeTranslate* node);
    ~DWTranslateNodeEditor() override;

    const char* class_name() const override { return "DWTranslateNodeEditor"; }

    MoveColumn* inq_move_column() const override;
    bool inq_is_position_label(unsigned long) const override { return true; }
    CNodeTranslate* inq_node() const { return m_node; }

  protected:
    DWMoveEditGlyph* make_glyph() override;

  private:
    CNodeTranslate* m_node;
};

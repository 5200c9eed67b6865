#pragma once
// DWMoveNodeEditor: the shared part of the on-screen editors of the nodes
// placed by a move column (transform, camera and plain move nodes). It
// watches the node's column, reads and writes the node's position at the
// frame editor's frame and owns the node's editing glyph's editor side:
// the glyph (DWMoveEditGlyph) is made on the first inq_glyph and then owns
// the editor.
//
// The motion path of the move column is edited by a DWPathSubNodeEditor
// made with the editor; the column watcher hands it the move column
// (path_column_watcher), and the glyph shows the path it keeps a copy of.
// Update codes 6 and 5 (segments going and back) take the glyph's path
// down and put it up again.
//
// Position writes go through the move column's display: in the two
// position modes they change east-west and north-south and a recorded
// write closes one undo step "Move"; in path mode they change nothing.

#include <memory>

#include "drawwindow/DWNodeEditor.h"
#include "platform/krvlib/Vector2.h"

class ColumnWatcher;
class DWMoveEditGlyph;
class DWNode;
class DWNodeEditorColumnWatcher;
class MoveColumn;
class SubColumn;
class SubColumnWatcher;

class DWMoveNodeEditor : public DWNodeEditor {
  public:
    DWMoveNodeEditor(DWFrameEditor* frame_editor, DWNode* node);
    ~DWMoveNodeEditor() override;

    const char* class_name() const override { return "DWMoveNodeEditor"; }

    bool inq_has_glyph() const override { return true; }
    // Made on the first call (make_glyph), then the same glyph, which owns
    // this editor.
    Glyph* inq_glyph() override;
    // Unless the editor is writing, the glyph re-reads the node (code 1).
    void update_from_xsheet() override;
    // Code 1 re-reads the node into the glyph; 3, 5 and 6 (path changes)
    // re-read the position. Nothing before the glyph exists.
    void update_glyph(int code) override;

    DWNode* inq_dw_node() const { return m_node; }
    // The node's move column; null when it has none (a damaged scene).
    virtual MoveColumn* inq_move_column() const = 0;
    // Whether the sub-column labelled label of the node's column is one the
    // path sub-editor watches.
    virtual bool inq_is_position_label(unsigned long label) const = 0;
    // The move column is in path mode.
    bool inq_is_path_mode() const;
    // The motion-path sub-editor (a DWPathSubNodeEditor).
    DWSubNodeEditor* inq_path_editor() const { return m_path_editor.get(); }
    // The move column's position at the editor's frame; (0, 0) without one.
    Vector2 inq_position() const;
    // Writes the position (see above). Dropped while the editor is active
    // and for values that are not finite. A recorded write with no change
    // puts the value before the drag back unrecorded and leaves no step.
    void set_position(const Vector2& old_pos, const Vector2& new_pos, bool record);
    // The watcher for a position sub-column: the path sub-editor's, or null
    // when sub is not a move column (the column watcher then makes a plain
    // one).
    SubColumnWatcher* path_column_watcher(SubColumn* sub, unsigned long label,
                                          ColumnWatcher* parent);

  protected:
    // Starts watching the node's column; subclasses call it last in their
    // constructors, once inq_is_position_label answers for them.
    void start_watching();
    virtual DWMoveEditGlyph* make_glyph() = 0;
    DWMoveEditGlyph* inq_edit_glyph() const { return m_glyph; }

  private:
    static std::unique_ptr<DWSubNodeEditor> make_path_editor(DWFrameEditor* frame_editor,
                                                             DWMoveNodeEditor* owner);

    DWNode* m_node;
    std::unique_ptr<DWSubNodeEditor> m_path_editor;
    std::unique_ptr<DWNodeEditorColumnWatcher> m_column_watcher;
    DWMoveEditGlyph* m_glyph = nullptr;
};

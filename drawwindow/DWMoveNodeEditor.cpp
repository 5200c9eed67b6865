/*
 * Links a node's move column with its editing glyph in both directions. Changes in the sheet reach
 * the glyph through the update codes, and drags come back through set_position, which writes to
 * the column at the frame editor's frame. The active flag joins the two: while a write is under
 * way, further writes and re-reads from the sheet are dropped. A subclass supplies the column, the
 * position labels and the glyph, and has to call start_watching itself.
 */
#include "drawwindow/DWMoveNodeEditor.h"

#include <cmath>

#include "drawwindow/DWMoveEditGlyph.h"
#include "drawwindow/DWMoveEditorColumnWatcher.h"
#include "drawwindow/DWPathSubNodeEditor.h"
#include "xsheet/model/DWNode.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"

DWMoveNodeEditor::DWMoveNodeEditor(DWFrameEditor* frame_editor, DWNode* node)
    : DWNodeEditor(frame_editor),
      m_node(node),
      m_path_editor(make_path_editor(frame_editor, this)) {}

DWMoveNodeEditor::~DWMoveNodeEditor() {
    // The watcher goes first: its sub-column watchers may belong to the
    // path sub-editor.
    m_column_watcher.reset();
    m_path_editor.reset();
}

std::unique_ptr<DWSubNodeEditor> DWMoveNodeEditor::make_path_editor(DWFrameEditor* frame_editor,
                                                                    DWMoveNodeEditor* owner) {
    return std::make_unique<DWPathSubNodeEditor>(frame_editor, owner);
}

SubColumnWatcher* DWMoveNodeEditor::path_column_watcher(SubColumn* sub, unsigned long label,
                                                        ColumnWatcher* parent) {
    auto* path_editor = dynamic_cast<DWPathSubNodeEditor*>(m_path_editor.get());
    return path_editor != nullptr ? path_editor->column_watcher_new(sub, label, parent) : nullptr;
}

void DWMoveNodeEditor::start_watching() {
    // Building the watcher registers it at once, and it can then call inq_move_column and
    // inq_is_position_label. Both are pure virtual here, so this cannot be done in this class's
    // constructor. A second call changes nothing.
    if (!m_column_watcher && m_node != nullptr && m_node->inq_column() != nullptr) {
        m_column_watcher = std::make_unique<DWMoveEditorColumnWatcher>(m_node->inq_column(), this);
    }
}

Glyph* DWMoveNodeEditor::inq_glyph() {
    if (m_glyph == nullptr) {
        // Stored before set_up runs, so that a call back into inq_glyph finds this glyph and does
        // not make a second one.
        m_glyph = make_glyph();
        if (m_glyph != nullptr) {
            m_glyph->set_up();
        }
    }
    return m_glyph;
}

void DWMoveNodeEditor::update_from_xsheet() {
    // A re-read during the editor's own write would replace the glyph's m_position, the origin
    // from which the running drag is measured.
    if (!is_active()) {
        update_glyph(1);
    }
}

void DWMoveNodeEditor::update_glyph(int code) {
    if (m_glyph == nullptr) {
        return;
    }
    switch (code) {
        case 1:
            m_glyph->update();
            break;
        case 3:
            m_glyph->path_edited();
            break;
        case 5:
            // The path has to be back before path_edited works on it; apart from this call, code 5
            // does the same as code 3.
            m_glyph->path_back();
            m_glyph->path_edited();
            break;
        case 6:
            m_glyph->path_going();
            break;
        default:
            break;
    }
}

bool DWMoveNodeEditor::inq_is_path_mode() const {
    MoveColumn* column = inq_move_column();
    return column != nullptr && column->inq_mode() == MoveColumn::PATH_MODE;
}

Vector2 DWMoveNodeEditor::inq_position() const {
    MoveColumn* column = inq_move_column();
    return column != nullptr ? column->inq_translation(inq_frameno()) : Vector2(0, 0);
}

void DWMoveNodeEditor::set_position(const Vector2& old_pos, const Vector2& new_pos, bool record) {
    // One bad coordinate drops the whole write, so no NaN or infinity from a drag matrix gets into
    // the column.
    if (!std::isfinite(old_pos.x) || !std::isfinite(old_pos.y) || !std::isfinite(new_pos.x) ||
        !std::isfinite(new_pos.y)) {
        return;
    }
    // True means a write is already under way. Once past this test, every way out must reach
    // clear_active, or later writes and sheet updates would be dropped.
    if (set_active()) {
        return;
    }
    MoveColumn* column = inq_move_column();
    const int frame = inq_frameno();
    if (column != nullptr) {
        if (record && old_pos.x == new_pos.x && old_pos.y == new_pos.y) {
            // A drag that ends where it began records nothing; the live
            // writes on the way are undone quietly.
            const Vector2 now = column->inq_translation(frame);
            // For a drag from (10, 10) to (15, 10) and back, the column may still hold (15, 10)
            // from a live write; it is set to (10, 10) again with no undo step.
            if (now.x != old_pos.x || now.y != old_pos.y) {
                NumericChangeEvtHandler::set_move(column, frame, now, old_pos, false);
            }
        } else {
            // On release the glyph passes the drag's origin as old_pos, not the last live value,
            // so the recorded step covers the whole drag.
            NumericChangeEvtHandler::set_move(column, frame, old_pos, new_pos, record);
        }
    }
    clear_active();
}

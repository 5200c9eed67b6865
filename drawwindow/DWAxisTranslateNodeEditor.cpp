/*
 * Edits the single track of a one-axis move node from drags of its glyph. make admits a node only
 * when both its class and its track fit; after that set_translation reduces each pair of positions
 * to one number per axis and hands it to NumericChangeEvtHandler. set_active and clear_active
 * bracket that write so a nested call is dropped.
 */
#include "drawwindow/DWAxisTranslateNodeEditor.h"

#include <cmath>

#include "compositor/affine/CNodeEWTranslate.h"
#include "compositor/affine/CNodeNSTranslate.h"
#include "drawwindow/DWAxisTranslateEditGlyph.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"

DWAxisTranslateNodeEditor* DWAxisTranslateNodeEditor::make(DWFrameEditor* frame_editor,
                                                           DWNode* node, bool east_west) {
    CNodeTranslate* axis = nullptr;
    if (east_west) {
        axis = dynamic_cast<CNodeEWTranslate*>(node);
    } else {
        axis = dynamic_cast<CNodeNSTranslate*>(node);
    }
    // A null node or one of the other axis's class fails the first test, so inq_subcolumn is never
    // called on a null pointer.
    if (axis == nullptr || dynamic_cast<NumericSubColumn*>(axis->inq_subcolumn()) == nullptr) {
        return nullptr;
    }
    return new DWAxisTranslateNodeEditor(frame_editor, axis, east_west);
}

DWAxisTranslateNodeEditor::DWAxisTranslateNodeEditor(DWFrameEditor* frame_editor,
                                                     CNodeTranslate* node, bool east_west)
    : DWNodeEditor(frame_editor), m_node(node), m_east_west(east_west) {}

DWAxisTranslateNodeEditor::~DWAxisTranslateNodeEditor() = default;

Glyph* DWAxisTranslateNodeEditor::inq_glyph() {
    if (m_glyph == nullptr) {
        m_glyph = new DWAxisTranslateEditGlyph(this, inq_frame_editor(), m_node);
    }
    return m_glyph;
}

NumericSubColumn* DWAxisTranslateNodeEditor::track() const {
    return m_node != nullptr ? dynamic_cast<NumericSubColumn*>(m_node->inq_subcolumn()) : nullptr;
}

Vector2 DWAxisTranslateNodeEditor::inq_translation(int frame) const {
    return m_node != nullptr ? m_node->inq_translation(frame) : Vector2(0, 0);
}

void DWAxisTranslateNodeEditor::set_translation(bool record, const Vector2& old_pos,
                                                const Vector2& new_pos) {
    // Only the node's own axis counts: east-west, a move from (3, 7) to (5, 9) becomes 3 to 5 and
    // the y change is ignored.
    const double from = m_east_west ? old_pos.x : old_pos.y;
    const double to = m_east_west ? new_pos.x : new_pos.y;
    if (!std::isfinite(from) || !std::isfinite(to)) {
        return;
    }
    // A true result means an edit is already running. Past this point every path must reach
    // clear_active, or later writes would be dropped.
    if (set_active()) {
        return;
    }
    NumericSubColumn* sub = track();
    const int frame = inq_frameno();
    if (sub != nullptr) {
        // Example: a drag starts at 10, a live write leaves 14, and the release comes back to 10.
        // The track still reads 14, so 14 to 10 is written unrecorded.
        if (record && from == to) {
            // Unchanged: nothing recorded; the live writes on the way are
            // undone quietly.
            const Vector2 at = inq_translation(frame);
            const double now = m_east_west ? at.x : at.y;
            if (now != from) {
                NumericChangeEvtHandler::apply_change(sub, frame, now, from, false, nullptr);
            }
        } else {
            NumericChangeEvtHandler::apply_change(sub, frame, from, to, record, "Move");
            if (record && sub->inq_xsheet() != nullptr) {
                sub->inq_xsheet()->end_change(m_east_west ? "E/W Move" : "N/S Move");
            }
        }
    }
    clear_active();
}

/*
 * Carries a rotate node's angle between the glyph, which works in radians, and the node's track,
 * which holds degrees. set_active and clear_active bracket each write, so a nested call is dropped
 * and the glyph can ignore notices that arrive meanwhile.
 */
#include "drawwindow/DWRotateNodeEditor.h"

#include <cmath>

#include "compositor/affine/CNodeRotate.h"
#include "drawwindow/DWRotateEditGlyph.h"
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

DWRotateNodeEditor* DWRotateNodeEditor::make(DWFrameEditor* frame_editor, DWNode* node) {
    auto* rotate = dynamic_cast<CNodeRotate*>(node);
    if (rotate == nullptr || rotate->inq_angle_subcolumn() == nullptr) {
        return nullptr;
    }
    return new DWRotateNodeEditor(frame_editor, rotate);
}

DWRotateNodeEditor::DWRotateNodeEditor(DWFrameEditor* frame_editor, CNodeRotate* node)
    : DWNodeEditor(frame_editor), m_node(node) {}

DWRotateNodeEditor::~DWRotateNodeEditor() = default;

Glyph* DWRotateNodeEditor::inq_glyph() {
    if (m_glyph == nullptr) {
        // The glyph takes ownership of this editor, so m_glyph is only a plain pointer back and
        // deleting the glyph deletes the editor too.
        m_glyph = new DWRotateEditGlyph(this, inq_frame_editor(), m_node);
    }
    return m_glyph;
}

double DWRotateNodeEditor::inq_node_angle(int frame) const {
    return m_node != nullptr ? m_node->inq_angle(frame) : 0.0;
}

void DWRotateNodeEditor::rotate(bool record, double old_angle, double new_angle) {
    if (!std::isfinite(old_angle) || !std::isfinite(new_angle)) {
        return;
    }
    // True means a write is already under way. The flag then belongs to that outer call, so it is
    // left set here.
    if (set_active()) {
        return;
    }
    NumericSubColumn* track = m_node != nullptr ? m_node->inq_angle_subcolumn() : nullptr;
    const int frame = inq_frameno();
    if (track != nullptr) {
        if (record && old_angle == new_angle) {
            // A drag that ends where it began records nothing; the live
            // writes on the way are undone quietly.
            const double now = inq_node_angle(frame);
            if (now != old_angle) {
                // The old value is the one the track holds now. If a drag starts at 0, last wrote
                // 0.5 and is released at 0, the track goes from about 28.65 degrees back to 0.
                NumericChangeEvtHandler::apply_change(track, frame, now * 180 / kPi,
                                                      old_angle * 180 / kPi, false, nullptr);
            }
        } else {
            NumericChangeEvtHandler::apply_change(track, frame, old_angle * 180 / kPi,
                                                  new_angle * 180 / kPi, record, "Rotate");
        }
    }
    clear_active();
}

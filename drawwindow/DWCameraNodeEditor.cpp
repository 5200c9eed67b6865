/*
 * Turns the transform tool's results into recorded steps on the camera's angle and width tracks,
 * and supplies the move editor base with the position column and the glyph. make requires all
 * three tracks up front, which is why rotate and scale use theirs without a test.
 */
#include "drawwindow/DWCameraNodeEditor.h"

#include <cmath>

#include "compositor/affine/CNodeCamera.h"
#include "drawwindow/DWCameraEditGlyph.h"
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

DWCameraNodeEditor* DWCameraNodeEditor::make(DWFrameEditor* frame_editor, DWNode* node) {
    auto* camera = dynamic_cast<CNodeCamera*>(node);
    if (camera == nullptr || camera->inq_pos_subcolumn() == nullptr ||
        camera->inq_angle_subcolumn() == nullptr || camera->inq_width_subcolumn() == nullptr) {
        return nullptr;
    }
    return new DWCameraNodeEditor(frame_editor, camera);
}

DWCameraNodeEditor::DWCameraNodeEditor(DWFrameEditor* frame_editor, CNodeCamera* node)
    : DWMoveNodeEditor(frame_editor, node), m_node(node) {
    // Called when m_node is set and virtual calls reach this class's overrides; neither holds
    // inside the base constructor.
    start_watching();
}

DWCameraNodeEditor::~DWCameraNodeEditor() = default;

MoveColumn* DWCameraNodeEditor::inq_move_column() const {
    return m_node != nullptr ? m_node->inq_pos_subcolumn() : nullptr;
}

bool DWCameraNodeEditor::inq_is_position_label(unsigned long label) const {
    return label == CNodeCamera::POS_SUBCOL;
}

DWMoveEditGlyph* DWCameraNodeEditor::make_glyph() {
    return new DWCameraEditGlyph(this, inq_frame_editor(), m_node);
}

void DWCameraNodeEditor::rotate(double delta) {
    // set_active is tested last, so a rejected delta never leaves the editor marked active.
    if (!std::isfinite(delta) || delta == 0 || set_active()) {
        return;
    }
    const int frame = inq_frameno();
    const double a = m_node->inq_camera_angle(frame);
    // The node answers in radians and the track holds degrees: an angle of pi/2 with a delta of
    // pi/4 is written as 90 to 135.
    NumericChangeEvtHandler::apply_change(m_node->inq_angle_subcolumn(), frame, a * 180 / kPi,
                                          (a + delta) * 180 / kPi, true, "Rotate");
    clear_active();
}

void DWCameraNodeEditor::scale(double factor) {
    if (!std::isfinite(factor) || factor == 0 || factor == 1 || set_active()) {
        return;
    }
    const int frame = inq_frameno();
    const double w = m_node->inq_camera_width(frame);
    // The factor is relative to the width at this frame: 720 with a factor of 1.5 becomes 1080.
    NumericChangeEvtHandler::apply_change(m_node->inq_width_subcolumn(), frame, w, w * factor, true,
                                          "Scale");
    clear_active();
}

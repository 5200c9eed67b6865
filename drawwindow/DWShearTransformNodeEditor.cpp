/*
 * Writes the values worked out by the glyph into the node's six tracks, converting angles and
 * shear factors to degrees on the way. Each setter claims the active state, sends its values
 * through process_change and gives the state up again, so a call arriving during a write is
 * dropped. A recorded edit takes several setter calls followed by one end_change.
 */
#include "drawwindow/DWShearTransformNodeEditor.h"

#include <cmath>

#include "compositor/affine/CNodeShearTransform.h"
#include "compositor/core/CNodeGraph.h"
#include "drawwindow/DWShearTransformGlyph.h"
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

DWShearTransformNodeEditor* DWShearTransformNodeEditor::make(DWFrameEditor* frame_editor,
                                                             DWNode* node) {
    // The cast also answers null for a null node, so the track checks run only on a real
    // shear-transform node.
    auto* shear = dynamic_cast<CNodeShearTransform*>(node);
    if (shear == nullptr || shear->inq_x_translate_subcolumn() == nullptr ||
        shear->inq_y_translate_subcolumn() == nullptr ||
        shear->inq_z_angle_subcolumn() == nullptr || shear->inq_scale_x_subcolumn() == nullptr ||
        shear->inq_scale_y_subcolumn() == nullptr || shear->inq_shear_subcolumn() == nullptr) {
        return nullptr;
    }
    return new DWShearTransformNodeEditor(frame_editor, shear);
}

DWShearTransformNodeEditor::DWShearTransformNodeEditor(DWFrameEditor* frame_editor,
                                                       CNodeShearTransform* node)
    : DWNodeEditor(frame_editor), m_node(node) {}

DWShearTransformNodeEditor::~DWShearTransformNodeEditor() = default;

Glyph* DWShearTransformNodeEditor::inq_glyph() {
    if (m_glyph == nullptr) {
        // The new glyph takes ownership of this editor, so from here on deleting the glyph deletes
        // the editor, and m_glyph is only a plain pointer back.
        m_glyph = new DWShearTransformGlyph(this, inq_frame_editor(), m_node);
    }
    return m_glyph;
}

void DWShearTransformNodeEditor::process_change(NumericSubColumn* s, float old_value,
                                                float new_value, bool record) {
    // Never let a non-finite value into a track.
    if (s == nullptr || !std::isfinite(old_value) || !std::isfinite(new_value)) {
        return;
    }
    NumericChangeEvtHandler::apply_change(s, inq_frameno(), old_value, new_value, record, nullptr);
}

void DWShearTransformNodeEditor::set_translation_xy(const Vector2& old_value,
                                                    const Vector2& new_value, bool record) {
    // True means a write is already under way; returning without clear_active leaves the state to
    // the call that set it.
    if (set_active()) {
        return;
    }
    process_change(m_node->inq_x_translate_subcolumn(), static_cast<float>(old_value.x),
                   static_cast<float>(new_value.x), record);
    process_change(m_node->inq_y_translate_subcolumn(), static_cast<float>(old_value.y),
                   static_cast<float>(new_value.y), record);
    clear_active();
}

void DWShearTransformNodeEditor::set_rotate_z(float old_angle, float new_angle, bool record) {
    if (set_active()) {
        return;
    }
    // An angle of pi / 2 is written as 90. Old and new values are both converted, so they stay in
    // the track's unit.
    process_change(m_node->inq_z_angle_subcolumn(), static_cast<float>(old_angle * 180 / kPi),
                   static_cast<float>(new_angle * 180 / kPi), record);
    clear_active();
}

void DWShearTransformNodeEditor::set_scale_xy(const Vector2& old_value, const Vector2& new_value,
                                              bool record) {
    if (set_active()) {
        return;
    }
    process_change(m_node->inq_scale_x_subcolumn(), static_cast<float>(old_value.x),
                   static_cast<float>(new_value.x), record);
    process_change(m_node->inq_scale_y_subcolumn(), static_cast<float>(old_value.y),
                   static_cast<float>(new_value.y), record);
    clear_active();
}

void DWShearTransformNodeEditor::set_shear(float old_factor, float new_factor, bool record) {
    if (set_active()) {
        return;
    }
    // A factor of 1 is written as -45 and a factor of -1 as 45. The arc tangent keeps the result
    // between -90 and 90 however large the factor is.
    process_change(m_node->inq_shear_subcolumn(),
                   static_cast<float>(std::atan2(old_factor, 1.0f) * -180 / kPi),
                   static_cast<float>(std::atan2(new_factor, 1.0f) * -180 / kPi), record);
    clear_active();
}

void DWShearTransformNodeEditor::end_change() {
    // Call it once after the last recorded setter; a call after each one would split the edit into
    // several undo steps.
    if (m_node != nullptr && m_node->inq_graph() != nullptr) {
        m_node->inq_graph()->end_change("Shear");
    }
}

/*
 * Writes position, angle, scale and centre changes from the glyph into a transform node's tracks.
 * Values that are not finite are dropped, and the active flag keeps one write from starting inside
 * another. Angle and scale share write_value, which tells live writes from the recorded one that
 * ends a drag. Moving the centre may take two writes, centre and then position, closed as one
 * step.
 */
#include "drawwindow/DWTransformNodeEditor.h"

#include <cmath>
#include <typeinfo>

#include "compositor/affine/CNodeTransform.h"
#include "drawwindow/DWTransformEditGlyph.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"

namespace {

constexpr double kPi = 3.141592653589793;

bool finite(const Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Writes one value of track the way every editor of this node does: live
// or as one step closed with label; a recorded write with no change puts
// the value before the drag back unrecorded.
void write_value(NumericSubColumn* track, int frame, double now, double from, double to,
                 bool record, const char* label) {
    if (track == nullptr) {
        return;
    }
    // Example: a drag takes 2 to 3 and back to a final 2 while the track still holds 3. Then from
    // equals to, now is 3, and 2 is restored without a step.
    if (record && from == to) {
        if (now != from) {
            NumericChangeEvtHandler::apply_change(track, frame, now, from, false, nullptr);
        }
        return;
    }
    NumericChangeEvtHandler::apply_change(track, frame, from, to, record, label);
}

}  // namespace

DWTransformNodeEditor* DWTransformNodeEditor::make(DWFrameEditor* frame_editor, DWNode* node) {
    // A null node also gives null here. The tracks are checked once in this method because
    // move_centre and others use them without a test.
    auto* transform = dynamic_cast<CNodeTransform*>(node);
    // A subclass placing its picture its own way is not edited through
    // these tracks.
    if (transform == nullptr || typeid(*transform) != typeid(CNodeTransform) ||
        transform->inq_pos_subcolumn() == nullptr || transform->inq_angle_subcolumn() == nullptr ||
        transform->inq_scale_subcolumn() == nullptr ||
        transform->inq_centre_subcolumn() == nullptr) {
        return nullptr;
    }
    return new DWTransformNodeEditor(frame_editor, transform);
}

DWTransformNodeEditor::DWTransformNodeEditor(DWFrameEditor* frame_editor, CNodeTransform* node)
    : DWMoveNodeEditor(frame_editor, node), m_node(node) {
    // By now m_node is set and virtual calls reach this class's inq_move_column; neither is so
    // while the base is being constructed.
    start_watching();
}

DWTransformNodeEditor::~DWTransformNodeEditor() = default;

MoveColumn* DWTransformNodeEditor::inq_move_column() const {
    return m_node != nullptr ? m_node->inq_pos_subcolumn() : nullptr;
}

bool DWTransformNodeEditor::inq_is_position_label(unsigned long label) const {
    return label == CNodeTransform::POS_SUBCOL;
}

DWMoveEditGlyph* DWTransformNodeEditor::make_glyph() {
    return new DWTransformEditGlyph(this, inq_frame_editor(), m_node);
}

Vector2 DWTransformNodeEditor::inq_handle_position() const {
    const int frame = inq_frameno();
    return m_node->inq_translation(frame) + m_node->inq_centre(frame);
}

double DWTransformNodeEditor::inq_angle() const {
    return m_node->inq_angle(inq_frameno());
}

double DWTransformNodeEditor::inq_scale() const {
    return m_node->inq_scale(inq_frameno());
}

void DWTransformNodeEditor::rotate(double old_angle, double new_angle, bool record) {
    // set_active comes last so that a rejected value returns before the flag is taken; nothing
    // would clear it on that path.
    if (!std::isfinite(old_angle) || !std::isfinite(new_angle) || set_active()) {
        return;
    }
    // All three values are converted, the current one too, so that write_value compares degrees
    // with degrees: pi / 2 becomes 90.
    write_value(m_node->inq_angle_subcolumn(), inq_frameno(), inq_angle() * 180 / kPi,
                old_angle * 180 / kPi, new_angle * 180 / kPi, record, "Rotate");
    clear_active();
}

void DWTransformNodeEditor::scale(double old_scale, double new_scale, bool record) {
    if (!std::isfinite(old_scale) || !std::isfinite(new_scale) || set_active()) {
        return;
    }
    // Scale is stored as it is, with no change of unit.
    write_value(m_node->inq_scale_subcolumn(), inq_frameno(), inq_scale(), old_scale, new_scale,
                record, "Scale");
    clear_active();
}

void DWTransformNodeEditor::set_centre(const Vector2& c) {
    if (!finite(c) || set_active()) {
        return;
    }
    const int frame = inq_frameno();
    // With no label the step stays open, and move_centre closes it under the name that fits.
    NumericChangeEvtHandler::apply_change(m_node->inq_centre_subcolumn(), frame,
                                          m_node->inq_centre(frame), c, true, nullptr);
    clear_active();
}

void DWTransformNodeEditor::move_centre(const Vector2& h) {
    // The flag is only tested here. set_centre takes it itself and would return at once if it were
    // already held.
    if (!finite(h) || is_active()) {
        return;
    }
    const int frame = inq_frameno();
    XSheet* sheet = m_node->inq_centre_subcolumn()->inq_xsheet();
    if (inq_is_path_mode()) {
        // The handle sits at translation plus centre, so the centre is the difference: a drop at
        // (14, 3) with translation (10, 0) gives (4, 3).
        set_centre(h - m_node->inq_translation(frame));
        if (sheet != nullptr) {
            sheet->end_change("Move Centre");
        }
        return;
    }
    bool ok = false;
    // This must be read before set_centre, which changes the node's transform.
    const Matrix44 inverse = m_node->inq_node_transform(frame).inverse(&ok);
    if (!ok) {
        return;
    }
    // q is the point of the node's own space now shown at h. With centre q and position h - q the
    // handle adds up to h again. If the node takes x to 10 + 2x, a drop at 14 gives q = 2 and
    // position 12; scaling by 2 about the new centre, 12 + 2 + 2(x - 2), is still 10 + 2x.
    const Vector2 q = inverse * h;
    const Vector2 t = m_node->inq_translation(frame);
    set_centre(q);
    set_position(t, h - q, true);
    // When the position did not change the centre's event is still open.
    if (sheet != nullptr) {
        sheet->end_change("Move");
    }
}

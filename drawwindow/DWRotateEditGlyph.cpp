/*
 * Turns a drag into an angle for the node editor. The pick test stores the anchor, each drag step
 * writes an unrecorded angle and moves the preview, and the release writes a recorded one. m_angle
 * keeps its value from before the drag, so each step is measured from the same start.
 */
#include "drawwindow/DWRotateEditGlyph.h"

#include <cmath>

#include "drawwindow/DWRotateNodeEditor.h"
#include "platform/krvlib/Matrix33.h"

DWRotateEditGlyph::DWRotateEditGlyph(DWRotateNodeEditor* editor, DWFrameEditor* frame_editor,
                                     DWNode* node)
    : DWTransformationGlyph(frame_editor, node, true), m_editor(editor) {
    set_draw_box(true);
    m_angle = m_editor->inq_node_angle(inq_frame_no());
    m_preview_angle = m_angle + 10;
}

DWRotateEditGlyph::~DWRotateEditGlyph() = default;

void DWRotateEditGlyph::range_changed(int first, int last) {
    // A notice that arrives while the editor writes must not load the dragged value into m_angle,
    // or the next step would add the whole turn again.
    if (m_editor->is_active()) {
        return;
    }
    DWTransformationGlyph::range_changed(first, last);
    const int frame = inq_frame_no();
    if (first <= frame && frame <= last) {
        m_angle = m_editor->inq_node_angle(frame);
        m_preview_angle = m_angle + 0.087;
    }
}

double DWRotateEditGlyph::get_selection_distance(const Vector2& p, unsigned type, bool cyclic) {
    m_anchor = p;
    return DWTransformationGlyph::get_selection_distance(p, type, cyclic);
}

bool DWRotateEditGlyph::new_angle(const Matrix44& m, double& angle) const {
    if (inq_transform_type() == 2) {
        angle = m_angle + inq_transform_rotate();
        return std::isfinite(angle);
    }
    const Vector2 q = m * m_anchor;
    // About the origin itself no angle is swept.
    if (m_anchor.length2() <= 0 || q.length2() <= 0) {
        return false;
    }
    // With m_angle at 0, an anchor at (1, 0) carried to (0, 1) gives pi/2. The difference of the
    // two directions is not wrapped into one turn.
    angle = m_angle + std::atan2(q.y, q.x) - std::atan2(m_anchor.y, m_anchor.x);
    return std::isfinite(angle);
}

void DWRotateEditGlyph::dw_glyph_will_drag(const Matrix44& m) {
    double n = 0;
    if (inq_dw_bounds().is_empty() || !new_angle(m, n)) {
        return;
    }
    m_preview_angle = n;
    m_editor->rotate(false, m_angle, n);
    signal_rerender_interactive();
}

void DWRotateEditGlyph::dw_glyph_transform(const Matrix44* m) {
    double n = 0;
    if (m == nullptr || !new_angle(*m, n)) {
        return;
    }
    // The write comes before m_angle changes, so the recorded step starts from the angle before
    // the drag.
    m_editor->rotate(true, m_angle, n);
    m_angle = n;
    set_bounds();
    need_resize();
    signal_rerender();
}

void DWRotateEditGlyph::dw_glyph_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44*,
                                           KRVDrawState state) {
    Matrix33 turn;
    turn.set_rotation(m_preview_angle, Vector2(0, 0));
    draw_transform_feedback(painter, state, Matrix44(turn));
}

/*
 * Turns a drag into a pair of scale factors, which the node editor receives live during the drag
 * and once more at the release. Each step multiplies m_scale, the scale before the drag, by a
 * factor from the transform tool or from the movement of the picked anchor. m_in_drag keeps
 * set_bounds from replacing that start value midway.
 */
#include "drawwindow/DWScaleEditGlyph.h"

#include <cmath>

#include "drawwindow/DWScaleNodeEditor.h"
#include "platform/krvlib/Vector3.h"

DWScaleEditGlyph::DWScaleEditGlyph(DWScaleNodeEditor* editor, DWFrameEditor* frame_editor,
                                   DWNode* node)
    : DWTransformationGlyph(frame_editor, node, true), m_editor(editor) {
    set_draw_box(true);
    read_scale();
}

DWScaleEditGlyph::~DWScaleEditGlyph() = default;

bool DWScaleEditGlyph::inq_scale_independant() const {
    return m_editor->inq_kind() == 3;
}

void DWScaleEditGlyph::read_scale() {
    m_scale = m_editor->inq_scale_vector(inq_frame_no());
    m_preview = Vector2(m_scale.x + 1, m_scale.y + 1);
}

void DWScaleEditGlyph::set_bounds() {
    // The base constructor sets the bounds before the editor is held.
    if (m_editor && !m_in_drag) {
        // Skipped during a drag, when the node may already hold a live value. With a start of 2
        // and a factor of 1.5, reading back 3 would make the next step 4.5 instead of 3.
        read_scale();
    }
    DWTransformationGlyph::set_bounds();
}

void DWScaleEditGlyph::range_changed(int first, int last) {
    if (m_editor->is_active()) {
        return;
    }
    DWTransformationGlyph::range_changed(first, last);
    const int frame = inq_frame_no();
    if (first <= frame && frame <= last) {
        read_scale();
    }
}

double DWScaleEditGlyph::get_selection_distance(const Vector2& p, unsigned type, bool cyclic) {
    m_anchor = p;
    return DWTransformationGlyph::get_selection_distance(p, type, cyclic);
}

bool DWScaleEditGlyph::new_scale(const Matrix44& m, Vector2& scale) const {
    if (inq_transform_type() == 1) {
        const Vector2 f = inq_transform_scale();
        scale = Vector2(m_scale.x * f.x, m_scale.y * f.y);
    } else {
        const double before = m_anchor.length2();
        // A point at the origin has no distance to scale.
        if (before <= 0) {
            return false;
        }
        const Vector2 q = m * m_anchor;
        const double f = q.length2() / before;
        // One factor serves both axes, so dragging a point keeps their ratio: (2, 4) with f = 1.5
        // becomes (3, 6). The tool's branch above can scale each axis by its own factor.
        scale = Vector2(m_scale.x * f, m_scale.y * f);
    }
    return std::isfinite(scale.x) && std::isfinite(scale.y);
}

void DWScaleEditGlyph::dw_glyph_will_drag(const Matrix44& m) {
    Vector2 n;
    if (!new_scale(m, n)) {
        return;
    }
    // Set before the editor writes, so that a set_bounds call arising from the write already
    // leaves m_scale alone.
    m_in_drag = true;
    m_preview = n;
    // Kind 1 varies x alone and kind 2 varies y alone, so a dragged scale of (2, 2) is previewed
    // as (2, 1) or (1, 2).
    if (m_editor->inq_kind() == 1) {
        m_preview.y = 1.0;
    } else if (m_editor->inq_kind() == 2) {
        m_preview.x = 1.0;
    }
    m_editor->set_scale(false, m_scale, m_preview);
    signal_rerender_interactive();
}

void DWScaleEditGlyph::dw_glyph_transform(const Matrix44* m) {
    // Cleared ahead of the early return, so a drag that ends without a usable scale also lets
    // set_bounds read the node again.
    m_in_drag = false;
    Vector2 n;
    if (m == nullptr || !new_scale(*m, n)) {
        return;
    }
    m_editor->set_scale(true, m_scale, n);
    m_scale = n;
    // As m_in_drag is already false, this reads the scale back from the editor, and the next drag
    // starts from what the node then holds.
    set_bounds();
    need_resize();
    signal_rerender();
}

void DWScaleEditGlyph::dw_glyph_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44*,
                                          KRVDrawState state) {
    Matrix44 s;
    s.set_scale(Vector3(m_preview.x, m_preview.y, 1));
    draw_transform_feedback(painter, state, s);
}

/*
 * Turns drags on a node's box into translations written through the editor. During a drag
 * dw_glyph_will_drag writes provisional values measured from an unchanged start position, and
 * dw_glyph_transform ends the drag with the final write. Outside a drag the position is read again
 * from the editor whenever the bounds are set.
 */
#include "drawwindow/DWAxisTranslateEditGlyph.h"

#include "drawwindow/DWAxisTranslateNodeEditor.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

DWAxisTranslateEditGlyph::DWAxisTranslateEditGlyph(DWAxisTranslateNodeEditor* editor,
                                                   DWFrameEditor* frame_editor, DWNode* node)
    : DWCompositorGlyph(frame_editor, node, true), m_editor(editor) {
    set_draw_box(true);
    read_position();
}

DWAxisTranslateEditGlyph::~DWAxisTranslateEditGlyph() = default;

void DWAxisTranslateEditGlyph::read_position() {
    m_position = m_editor->inq_translation(inq_frame_no());
    m_preview_position = Vector2(m_position.x + 1, m_position.y + 1);
}

void DWAxisTranslateEditGlyph::set_bounds() {
    // The base constructor sets the bounds before the editor is held.
    if (m_editor && !m_in_drag) {
        read_position();
    }
    DWCompositorGlyph::set_bounds();
}

void DWAxisTranslateEditGlyph::range_changed(int first, int last) {
    // Returning before the base call means that a change arriving while the editor is active has
    // no effect on this glyph.
    if (m_editor->is_active()) {
        return;
    }
    DWCompositorGlyph::range_changed(first, last);
    const int frame = inq_frame_no();
    if (first <= frame && frame <= last) {
        read_position();
    }
}

Matrix44 DWAxisTranslateEditGlyph::held_to_axis(const Matrix44& m) const {
    Matrix44 held = m;
    if (m_editor->inq_east_west()) {
        // Column 3 holds the translation: an east-west node given a drag of (30, 12) keeps (30,
        // 0).
        held.elem(1, 3) = 0;
    } else {
        held.elem(0, 3) = 0;
    }
    return held;
}

void DWAxisTranslateEditGlyph::dw_glyph_will_drag(const Matrix44& m) {
    if (inq_dw_bounds().is_empty()) {
        return;
    }
    // Set before the write, so that a set_bounds call it leads to cannot replace m_position, the
    // start that later drag matrices are applied to.
    m_in_drag = true;
    m_preview_position = held_to_axis(m) * m_position;
    m_editor->set_translation(false, m_position, m_preview_position);
    signal_rerender_interactive();
}

void DWAxisTranslateEditGlyph::dw_glyph_transform(const Matrix44* m) {
    // Cleared ahead of the null check, so a release without a matrix also ends the drag.
    m_in_drag = false;
    if (m == nullptr) {
        return;
    }
    const Vector2 n = *m * m_position;
    m_editor->set_translation(true, m_position, n);
    m_position = n;
    set_bounds();
    need_resize();
    signal_rerender();
}

void DWAxisTranslateEditGlyph::dw_glyph_draw_self(GraphicCanvasPainter_PBC* painter,
                                                  const Matrix44* m, KRVDrawState state) {
    if (painter == nullptr || !inq_should_draw() || inq_dw_bounds().is_empty()) {
        return;
    }
    if (state == KRVDrawDimmed) {
        stroke_rect(painter, inq_dw_bounds().inq_rectangle(), KRVColour(0.8, 0.8, 0.8));
        return;
    }
    const Matrix44 held = m != nullptr ? held_to_axis(*m) : Matrix44();
    stroke_rect(painter, (held * inq_dw_bounds()).inq_rectangle(), KRVColour(0, 0.8, 0.8));
}

/*
 * Turns drags of a node's box into position writes through the node editor it owns. A gesture
 * begins by reading the node's position into m_position, which then stays the fixed origin of the
 * drag. Drag steps write unrecorded positions measured from that origin, and the final transform
 * writes the recorded one and reads the result back. Root space and path mode leave the position
 * alone in both steps, and their feedback is a box that stays still.
 */
#include "drawwindow/DWMoveEditGlyph.h"

#include <cmath>

#include "drawwindow/DWMoveNodeEditor.h"
#include "drawwindow/DWPathSubNodeEditor.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "xsheet/model/DWNode.h"

DWMoveEditGlyph::DWMoveEditGlyph(DWMoveNodeEditor* editor, DWFrameEditor* frame_editor,
                                 DWNode* node, bool root_space)
    : DWPathEditGlyph(frame_editor, node, root_space), m_editor(editor) {}

DWMoveEditGlyph::~DWMoveEditGlyph() {
    // The curve glyphs and the toolkit use the path editor's copy, which
    // goes with the editor before the base takes them down.
    path_going();
}

void DWMoveEditGlyph::set_up() {
    DWPathEditGlyph::set_up();
    m_position = inq_position();
    m_live_position = m_position + Vector2(1, 1);
    set_bounds();
}

void DWMoveEditGlyph::update() {
    update_from_codes(1);
    m_position = inq_position();
    set_bounds();
    signal_rerender();
    need_resize();
}

void DWMoveEditGlyph::path_edited() {
    DWPathEditGlyph::path_edited();
    m_position = inq_position();
    signal_rerender();
    need_resize();
}

DWPathSubNodeEditor* DWMoveEditGlyph::inq_path_editor() const {
    return m_editor ? dynamic_cast<DWPathSubNodeEditor*>(m_editor->inq_path_editor()) : nullptr;
}

bool DWMoveEditGlyph::inq_is_path_mode() const {
    return m_editor && m_editor->inq_is_path_mode();
}

Vector2 DWMoveEditGlyph::inq_position() const {
    return m_editor ? m_editor->inq_position() : Vector2(0, 0);
}

void DWMoveEditGlyph::set_position(const Vector2& old_pos, const Vector2& new_pos, bool record) {
    if (m_editor) {
        m_editor->set_position(old_pos, new_pos, record);
    }
}

double DWMoveEditGlyph::get_selection_distance(const Vector2& p, unsigned type, bool cyclic) {
    if ((type != 0 && type != inq_pick_type()) || !inq_draw_box()) {
        return -1;
    }
    const double d = DWNodeGlyph::get_selection_distance(p, type, cyclic);
    // Negative means no hit and must stay as it is; a real distance of 10 becomes 5.
    return d < 0 ? d : d / 2;
}

bool DWMoveEditGlyph::do_select(int flags) {
    // A press that may start a drag starts a new gesture.
    if ((flags & 2) != 0) {
        start_gesture();
    }
    return DWPathEditGlyph::do_select(flags);
}

void DWMoveEditGlyph::start_gesture() {
    // Back to zero, so that the next final transform counts as the gesture's first and may write.
    m_transform_count = 0;
    m_in_drag = true;
    // Not every change of the sheet (an undo) reaches the glyph: the drag
    // starts from what the node holds now.
    m_position = inq_position();
    m_live_position = m_position;
}

BoundingBox DWMoveEditGlyph::drawn_bounds() const {
    return inq_root_space() ? inq_dw_bounds_no_transform() : inq_dw_bounds();
}

void DWMoveEditGlyph::do_draw_self(GraphicCanvasPainter_PBC* painter) {
    const BoundingBox box = drawn_bounds();
    if (painter == nullptr || !inq_should_draw() || box.is_empty()) {
        return;
    }
    draw_border(painter, box.inq_rectangle(),
                is_selected() ? inq_selected_colour() : inq_unselected_colour());
}

void DWMoveEditGlyph::draw_outline(GraphicCanvasPainter_PBC* painter, const Matrix44& m,
                                   const KRVColour& colour) const {
    const BoundingBox box = inq_dw_bounds_no_transform();
    if (box.is_empty()) {
        return;
    }
    stroke_box(painter, box, m, colour);
}

void DWMoveEditGlyph::dw_glyph_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                                         KRVDrawState state) {
    const BoundingBox box = drawn_bounds();
    if (painter == nullptr || !inq_should_draw() || box.is_empty()) {
        return;
    }
    // Tested before the state and the matrix, so neither of them moves or dims the box of a glyph
    // whose body cannot be dragged.
    if (inq_root_space() || inq_is_path_mode()) {
        stroke_rect(painter, box.inq_rectangle(), inq_selected_colour());
        return;
    }
    if (state == KRVDrawDimmed) {
        stroke_rect(painter, box.inq_rectangle(), KRVColour(0.8, 0.8, 0.8));
        return;
    }
    // Without a matrix the box is drawn where it is, as for a drag of no distance.
    const Matrix44 drag = m != nullptr ? *m : Matrix44();
    const int type = inq_transform_type();
    // dw_glyph_will_drag writes no live position for these two types, so the outline is what this
    // class shows of their drag.
    if (type == 1 || type == 2) {
        draw_outline(painter, drag, inq_selected_colour());
    } else {
        stroke_rect(painter, drag * box.inq_rectangle(), inq_selected_colour());
    }
}

// Covers a drag that arrives without a press having gone through do_select. Later steps must not
// restart the gesture: the origin would then be the moved position, and the drag would be added
// twice.
void DWMoveEditGlyph::begin_drag_step() {
    if (!m_in_drag) {
        start_gesture();
    }
}

void DWMoveEditGlyph::dw_glyph_will_drag(const Matrix44& m) {
    begin_drag_step();
    const int type = inq_transform_type();
    if (inq_root_space() || inq_is_path_mode() || type == 1 || type == 2) {
        return;
    }
    // The matrix is applied to the drag's origin, so it has to hold the whole movement so far.
    // From (10, 10), steps of 5 and then 8 to the right give (15, 10) and then (18, 10), not (23,
    // 10).
    const Vector2 n = m * m_position;
    // The distance is taken from the origin, not from the last step. A drag that comes back to its
    // start writes nothing here, and the release settles the position.
    if (std::fabs(n.x - m_position.x) >= 0.01 || std::fabs(n.y - m_position.y) >= 0.01) {
        set_position(m_position, n, false);
        signal_rerender_interactive();
        m_live_position = n;
    }
}

void DWMoveEditGlyph::dw_glyph_transform(const Matrix44* m) {
    // Cleared before the early return, so that the next drag starts a new gesture in root space
    // and path mode too.
    m_in_drag = false;
    if (inq_root_space() || inq_is_path_mode()) {
        return;
    }
    // A null matrix is counted as well and uses up the gesture's one write.
    ++m_transform_count;
    // Only the gesture's first final transform moves the node: a second
    // one would add the drag again.
    if (m_transform_count == 1 && m != nullptr) {
        const Vector2 n = *m * m_position;
        set_position(m_position, n, true);
        // Read back instead of taking n, because the editor may drop the write, for example when a
        // value is not finite.
        m_position = inq_position();
        set_bounds();
        signal_rerender();
        need_resize();
    }
    m_live_position = m_position;
}

/*
 * Shows and drags the editing handles of a transform node. read_node copies the handle position,
 * scale and angle from the editor, and those copies are the starting values of a drag. While
 * dragging, dw_glyph_will_drag writes scale or angle to the node unrecorded; at the end
 * dw_glyph_transform makes the recorded write and reads the node again. Which of the edits takes
 * place depends on the transform type and, when that is neither 1 nor 2, on whether the last pick
 * hit the centre handle.
 */
#include "drawwindow/DWTransformEditGlyph.h"

#include "drawwindow/DWNodeColourPrefs.h"
#include "drawwindow/DWTransformNodeEditor.h"
#include "platform/panelkit/ControlPoint.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "xsheet/model/DWNode.h"

namespace {

void draw_handle(GraphicCanvasPainter_PBC* painter, const Vector2& at, const KRVColour& colour) {
    // Without this control point the handle is simply not drawn.
    if (const ControlPoint* cp = ControlPoint::get_cp(13)) {
        painter->setcolour(colour);
        cp->draw(painter, at);
    }
}

}  // namespace

DWTransformEditGlyph::DWTransformEditGlyph(DWTransformNodeEditor* editor,
                                           DWFrameEditor* frame_editor, DWNode* node)
    : DWMoveEditGlyph(editor, frame_editor, node, false) {
    // Virtual calls made while the base is being constructed do not reach this class's set_bounds,
    // so the node is read here.
    read_node();
    m_live_scale = m_scale + 1;
    m_live_angle = m_angle + 1;
}

DWTransformEditGlyph::~DWTransformEditGlyph() = default;

DWTransformNodeEditor* DWTransformEditGlyph::inq_editor() const {
    return static_cast<DWTransformNodeEditor*>(inq_node_editor());
}

KRVColour DWTransformEditGlyph::inq_selected_colour() const {
    return inq_dwnode_colour_prefs()->inq_transform_node_selected_colour();
}

KRVColour DWTransformEditGlyph::inq_unselected_colour() const {
    return inq_dwnode_colour_prefs()->inq_transform_node_colour();
}

// Refreshes the values that drags start from; without an editor they keep what they had.
void DWTransformEditGlyph::read_node() {
    DWTransformNodeEditor* editor = inq_editor();
    if (editor == nullptr) {
        return;
    }
    m_centre_handle = editor->inq_handle_position();
    m_scale = editor->inq_scale();
    m_angle = editor->inq_angle();
}

void DWTransformEditGlyph::start_gesture() {
    DWMoveEditGlyph::start_gesture();
    read_node();
}

void DWTransformEditGlyph::set_bounds() {
    // The base constructor sets the bounds before the editor is held.
    read_node();
    DWMoveEditGlyph::set_bounds();
}

// Picking has a lasting effect: m_centre_picked decides what a following drag moves and which
// handle is red. A negative body distance counts as a miss, so the handle wins. With the body at 9
// and the handle at 16 the body is picked and 9 is returned; with both at 16 it is the handle.
double DWTransformEditGlyph::get_selection_distance(const Vector2& p, unsigned type, bool cyclic) {
    m_centre_picked = true;
    const double r = DWMoveEditGlyph::get_selection_distance(p, type, cyclic);
    const double d2 = (p - m_centre_handle).length2();
    if (r < 0 || r >= d2) {
        return d2;
    }
    m_centre_picked = false;
    return r;
}

void DWTransformEditGlyph::do_unselect() {
    m_centre_picked = false;
    DWMoveEditGlyph::do_unselect();
}

void DWTransformEditGlyph::do_draw_self(GraphicCanvasPainter_PBC* painter) {
    if (painter == nullptr) {
        return;
    }
    if (inq_should_draw() && is_selected()) {
        draw_handle(painter, m_centre_handle,
                    m_centre_picked ? KRVColour(1, 0, 0) : KRVColour(0, 0, 0));
    }
    // The body comes after the handle and so is painted over it.
    DWMoveEditGlyph::do_draw_self(painter);
}

void DWTransformEditGlyph::dw_glyph_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                                              KRVDrawState state) {
    if (painter == nullptr) {
        return;
    }
    // The grey handle marks where the centre was, while the red one below follows the drag.
    if (state == KRVDrawDimmed) {
        draw_handle(painter, m_centre_handle, KRVColour(0.5, 0.5, 0.5));
    }
    const int type = inq_transform_type();
    if ((type == 1 || type == 2) && m != nullptr) {
        // The live writes have already changed the node: its transform now
        // is the preview.
        const Matrix44 now =
            inq_node() != nullptr ? inq_node()->inq_node_transform(inq_frame_no()) : Matrix44();
        DWMoveEditGlyph::dw_glyph_draw_self(painter, &now, state);
    } else if (state != KRVDrawDimmed && m_centre_picked) {
        const Matrix44 drag = m != nullptr ? *m : Matrix44();
        draw_handle(painter, drag * m_centre_handle, KRVColour(1, 0, 0));
    } else {
        DWMoveEditGlyph::dw_glyph_draw_self(painter, m, state);
    }
}

void DWTransformEditGlyph::dw_glyph_will_drag(const Matrix44& m) {
    // The values before the drag are read before the first live write.
    begin_drag_step();
    DWTransformNodeEditor* editor = inq_editor();
    const int type = inq_transform_type();
    if (type == 1) {
        // The factor applies to m_scale, not to the previous live value, so steps do not pile up:
        // from 2, factors 1.5 and then 1.6 give 3 and then 3.2, not 4.8. Only x is used because
        // the node is given a single scale.
        m_live_scale = m_scale * inq_transform_scale().x;
        editor->scale(m_scale, m_live_scale, false);
        signal_rerender_interactive();
    } else if (type == 2) {
        m_live_angle = m_angle + inq_transform_rotate();
        editor->rotate(m_angle, m_live_angle, false);
        signal_rerender_interactive();
    }
    // A picked centre is not written during the drag; it moves once, in dw_glyph_transform.
    if (!m_centre_picked) {
        DWMoveEditGlyph::dw_glyph_will_drag(m);
    }
}

void DWTransformEditGlyph::dw_glyph_transform(const Matrix44* m) {
    DWTransformNodeEditor* editor = inq_editor();
    const int type = inq_transform_type();
    if (type == 1) {
        const double n = m_scale * inq_transform_scale().x;
        // The old value passed is the one from before the drag, so the recorded step covers the
        // whole drag and not just its last live write.
        editor->scale(m_scale, n, true);
    } else if (type == 2) {
        const double n = m_angle + inq_transform_rotate();
        editor->rotate(m_angle, n, true);
    } else if (!m_centre_picked) {
        DWMoveEditGlyph::dw_glyph_transform(m);
        return;
    } else if (m != nullptr) {
        // The matrix carries the handle from its old place to where it was dropped. A null matrix
        // writes nothing, yet the refresh below still runs.
        editor->move_centre(*m * m_centre_handle);
    }
    // Re-read rather than assume: a write that was refused leaves the node
    // as it was.
    set_bounds();
    need_resize();
    signal_rerender();
}

/*
 * Picks, draws and drags the camera in the frame editor. get_selection_distance decides between
 * handle and body and keeps the answer in m_centre_picked, which the drag drawing and
 * dw_glyph_transform read later, so a pick has to precede a handle drag. At the end of a drag the
 * transform type selects scale, rotate or move, and the editor or the base class writes the
 * result.
 */
#include "drawwindow/DWCameraEditGlyph.h"

#include "drawwindow/DWCameraGlyph.h"
#include "drawwindow/DWCameraNodeEditor.h"
#include "drawwindow/DWNodeColourPrefs.h"
#include "platform/panelkit/ControlPoint.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "xsheet/model/DWNode.h"

namespace {

void draw_handle(GraphicCanvasPainter_PBC* painter, const Vector2& at, const KRVColour& colour) {
    if (const ControlPoint* cp = ControlPoint::get_cp(13)) {
        painter->setcolour(colour);
        cp->draw(painter, at);
    }
}

}  // namespace

DWCameraEditGlyph::DWCameraEditGlyph(DWCameraNodeEditor* editor, DWFrameEditor* frame_editor,
                                     DWNode* node)
    : DWMoveEditGlyph(editor, frame_editor, node, true) {}

DWCameraEditGlyph::~DWCameraEditGlyph() = default;

DWCameraNodeEditor* DWCameraEditGlyph::inq_editor() const {
    return static_cast<DWCameraNodeEditor*>(inq_node_editor());
}

KRVColour DWCameraEditGlyph::inq_selected_colour() const {
    return inq_dwnode_colour_prefs()->inq_fielding_node_selected_colour();
}

KRVColour DWCameraEditGlyph::inq_unselected_colour() const {
    return inq_dwnode_colour_prefs()->inq_fielding_node_colour();
}

// Distances are squared: a handle 3 across and 4 up from p gives 25. It wins against a body answer
// of 30, of 25, or of -1 (no hit), but a body answer of 10 wins and clears m_centre_picked.
double DWCameraEditGlyph::get_selection_distance(const Vector2& p, unsigned type, bool cyclic) {
    const double d2 = (p - inq_handle()).length2();
    // In path mode the position follows the path: the handle is never
    // picked, the body is.
    m_centre_picked = !inq_is_path_mode();
    const double r = DWMoveEditGlyph::get_selection_distance(p, type, cyclic);
    if (m_centre_picked && (r < 0 || r >= d2)) {
        return d2;
    }
    m_centre_picked = false;
    return r;
}

void DWCameraEditGlyph::set_bounds() {
    // The base runs first because its box is the starting point that the camera rectangle is then
    // added to.
    DWMoveEditGlyph::set_bounds();
    DWCameraNodeEditor* editor = inq_editor();
    DWCameraGlyph* marks = editor != nullptr ? editor->inq_camera_glyph() : nullptr;
    if (marks == nullptr) {
        return;
    }
    // The marks are drawn through the node's transform and its inverse, so
    // in the parent's space, where the bounds are, they cover the camera's
    // rectangle.
    BoundingBox box = inq_bounds();
    box.add(BoundingBox(marks->inq_camera_rect()));
    Glyph::set_bounds(box);
}

void DWCameraEditGlyph::do_draw_self(GraphicCanvasPainter_PBC* painter) {
    if (painter == nullptr) {
        return;
    }
    DWMoveEditGlyph::do_draw_self(painter);
    if (inq_should_draw() && is_selected()) {
        draw_handle(painter, inq_handle(), KRVColour(0, 0, 0));
    }
}

void DWCameraEditGlyph::dw_glyph_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                                           KRVDrawState state) {
    if (painter == nullptr) {
        return;
    }
    DWMoveEditGlyph::dw_glyph_draw_self(painter, m, state);
    // Without a matrix the handle is drawn grey where it stands. With one, black marks follow only
    // for a scale (type 1), a rotation (type 2) or a picked handle.
    if (m == nullptr) {
        draw_handle(painter, inq_handle(), KRVColour(0.5, 0.5, 0.5));
        return;
    }
    const int type = inq_transform_type();
    if (type != 1 && type != 2 && !m_centre_picked) {
        return;
    }
    draw_handle(painter, *m * inq_handle(), KRVColour(0, 0, 0));
    DWCameraGlyph* marks = inq_editor()->inq_camera_glyph();
    DWNode* node = inq_node();
    if (marks == nullptr || node == nullptr) {
        return;
    }
    bool ok = false;
    // The node's transform is undone before the drag matrix is applied, so a matrix equal to the
    // node's transform leaves the marks exactly on the camera rectangle. A transform without an
    // inverse leaves the marks out; the handle is already drawn.
    const Matrix44 back = node->inq_node_transform(inq_frame_no()).inverse(&ok);
    if (ok) {
        const Matrix44 where = *m * back;
        marks->draw_camera(painter, &where);
    }
}

void DWCameraEditGlyph::dw_glyph_will_drag(const Matrix44&) {}

// The base call comes before the type is read. Scale and rotation take their amounts from the
// glyph's stored transform, so only the handle move needs m itself. Scaling uses the x factor
// alone because the camera has one width track.
void DWCameraEditGlyph::dw_glyph_transform(const Matrix44* m) {
    if (DWCameraGlyph* marks = inq_editor()->inq_camera_glyph()) {
        marks->clear_transform();
    }
    DWMoveEditGlyph::dw_glyph_transform(m);
    const int type = inq_transform_type();
    if (type == 1) {
        inq_editor()->scale(inq_transform_scale().x);
        signal_rerender();
        need_resize();
    } else if (type == 2) {
        inq_editor()->rotate(inq_transform_rotate());
        signal_rerender();
        need_resize();
    } else if (m_centre_picked && m != nullptr) {
        // A matrix that shifts by (10, 0) takes a position of (5, 5) to (15, 5). The handle is
        // then set from the position read back, not from the requested one, so it agrees with the
        // node if the write was dropped.
        const Vector2 p = inq_position();
        set_position(p, *m * p, true);
        set_handle(inq_position());
        signal_rerender();
        need_resize();
    }
}

/*
 * Ties the scene editor's update pass to the canvas's own updates and paints, and computes the
 * scene-to-view matrix. The process-wide g_refreshing flag connects update, refresh and
 * display_primitives: while it is set, neither of the other two starts an editor pass, on this
 * canvas or another.
 */
#include "drawwindow/DWCanvas.h"

#include "drawwindow/DrawingWindow_PBC.h"

#include "coversheet/KRVCamera.h"
#include "drawwindow/DWSceneEditor.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/panelkit/CameraGlyph.h"

namespace {

bool g_refreshing = false;

}  // namespace

DWCanvas::DWCanvas() = default;

DWCanvas::~DWCanvas() {
    delete m_editor;
    m_editor = nullptr;
}

bool DWCanvas::inq_refreshing() {
    return g_refreshing;
}

Matrix44 DWCanvas::scene_to_camera(const CameraGlyph* camera) {
    if (camera == nullptr) {
        return Matrix44();
    }
    const Vector2 origin = camera->inq_zoom_origin();
    const double z = camera->inq_zoom();
    const double w = camera->inq_visible_rect().inq_width();
    double s = 1;
    if (w > 0 && z > 0) {
        // A visible rectangle 720 wide at zoom 2 shows 360 canvas units, so s is 720 / 360 = 2.
        s = KRVCamera::inq_nominal_camera_width() / (w / z);
    }
    Matrix44 scale;
    scale.set_scale(Vector3(s, s, 1));
    Matrix44 shift;
    shift.set_translation(Vector3(-origin.x, -origin.y, 0));
    // The shift applies first, so the zoom origin lands on (0, 0) and scaling leaves it there.
    return scale * shift;
}

Matrix44 DWCanvas::scene_to_canvas_view(const CameraGlyph* camera, const Matrix44& root_to_view) {
    bool ok = false;
    Matrix44 inverse = root_to_view.inverse(&ok);
    if (!ok) {
        cerrp << "DWCanvas failed to invert root_to_canvas transform\n";
        inverse = Matrix44();
    }
    return scene_to_camera(camera) * inverse;
}

Matrix44 DWCanvas::inq_render_view_transform(int frame) const {
    if (m_editor == nullptr) {
        return Matrix44();
    }
    return scene_to_canvas_view(inq_camera(), m_editor->inq_root_to_view_transform(frame));
}

void DWCanvas::update() {
    GlyphCanvas::update();
    if (m_editor != nullptr && !g_refreshing) {
        m_editor->update();
    }
    DrawingWindow_PBC::sync_toolkit_bar_of(this);
}

void DWCanvas::refresh() {
    // The editor's pass runs here, before the flag goes up; raised earlier, the flag would
    // suppress it for the whole refresh.
    update();
    g_refreshing = true;
    GlyphCanvas::refresh();
    g_refreshing = false;
}

void DWCanvas::display_primitives(const KRVRectangle& area) {
    if (m_editor != nullptr && !g_refreshing && m_editor->inq_rebuild_pending()) {
        m_editor->update();
    }
    GlyphCanvas::display_primitives(area);
}

void DWCanvas::resize() {
    if (m_editor != nullptr) {
        m_editor->view_changed(false);
    }
}

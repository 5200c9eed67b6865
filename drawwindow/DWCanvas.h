#pragma once
// DWCanvas: the drawing window's glyph canvas. It owns the scene editor
// and runs its update pass whenever the canvas updates (but not again
// inside a refresh), and tells it when the canvas is resized.
//
// inq_render_view_transform maps the scene's root space to the normalised
// camera view of the canvas: S x T x inverse(root-to-view), with T the
// translation by minus the camera glyph's zoom origin and S the scale
// s = 720 / (W / z) (the nominal camera width over the visible width in
// canvas units; W the visible width in screen units, z the zoom). The
// replay panel takes its "Current" view from it.

#include "platform/krvlib/Matrix44.h"
#include "platform/panelkit/GlyphCanvas.h"

class CameraGlyph;
class DWSceneEditor;

class DWCanvas : public GlyphCanvas {
  public:
    DWCanvas();
    // Deletes the scene editor first, then the canvas.
    ~DWCanvas() override;

    // Takes ownership; the editor held before is not deleted here (the
    // caller replaces it after deleting it, as the drawing window does).
    void set_scene_editor(DWSceneEditor* editor) { m_editor = editor; }
    DWSceneEditor* inq_scene_editor() const { return m_editor; }

    // See the class comment. Without a scene editor (a window left without
    // a scene) the identity. A root-to-view transform that cannot be
    // inverted counts as the identity, with "DWCanvas failed to invert
    // root_to_canvas transform\n" on the error stream.
    Matrix44 inq_render_view_transform(int frame) const;

    // S x T of the class comment for a camera glyph. A canvas with no
    // visible width or no zoom gives s = 1 rather than a division by zero.
    static Matrix44 scene_to_camera(const CameraGlyph* camera);
    // S x T x inverse(root_to_view), as above.
    static Matrix44 scene_to_canvas_view(const CameraGlyph* camera, const Matrix44& root_to_view);

    void update() override;
    void refresh() override;
    void resize() override;
    // Paints; a rebuild still pending (a paint that came before the update
    // pass) runs first, so no glyph of a node deleted since is drawn.
    void display_primitives(const KRVRectangle& area) override;

    // True while a canvas refresh is in progress (process-wide).
    static bool inq_refreshing();

  private:
    DWSceneEditor* m_editor = nullptr;
};

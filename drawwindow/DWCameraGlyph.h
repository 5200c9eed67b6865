#pragma once
// DWCameraGlyph: the scene camera's frame in a frame editor's hierarchy,
// under the root glyph. It keeps the camera rectangle (scene units, centred
// on the origin) as its bounds and draws, in the camera colour of the
// colour preferences (faded in a light-box frame):
//   - an L-shaped mark at each corner, each arm a third of its side, so the
//     middle third of every side stays open;
//   - when the scene editor shows them, the action-safe and title-safe
//     areas: rounded rectangles at 0.9 and 0.8 of the largest 4:3
//     rectangle inside the camera rectangle;
//   - when the scene editor shows it, a crosshair at the centre with an
//     arrow on its upper arm pointing to the camera's top.
// A camera rectangle without width or height gets its corner marks only:
// its aspect ratio, on which the other marks depend, does not exist.

#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/panelkit/Glyph.h"

class DWFrameEditor;

class DWCameraGlyph : public Glyph {
  public:
    // The frame editor may be null (no fading; the scene editor's display
    // flags take their defaults: crosshair on, safe areas off).
    explicit DWCameraGlyph(DWFrameEditor* frame_editor);
    ~DWCameraGlyph() override;

    // Stores the rectangle, then set_bounds.
    void set_camera_rect(const KRVRectangle& rect);
    const KRVRectangle& inq_camera_rect() const { return m_camera_rect; }
    // The bounds become the camera rectangle.
    void set_bounds() override;
    // -1 everywhere: the marks are never picked. The camera is edited
    // through its node's glyph, and a press inside the camera's rectangle
    // is for the boxes there (the bounds would answer 0 all over it).
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;
    DWFrameEditor* inq_frame_editor() const { return m_frame_editor; }

    // Kept for the camera node's editing glyph; nothing reads it here.
    void set_transform(const Matrix44& m);
    void clear_transform() { m_has_transform = false; }
    bool inq_has_stored_transform() const { return m_has_transform; }
    const Matrix44& inq_stored_transform() const { return m_transform; }

    // Nothing in a light-box frame unless the camera is a light-box node;
    // otherwise draw_camera when the bounds meet the painter's.
    void do_draw_self(GraphicCanvasPainter_PBC* painter) override;
    // Draws the frame marks, every point multiplied by matrix when given
    // (a camera being dragged). The colour set stays set afterwards.
    void draw_camera(GraphicCanvasPainter_PBC* painter, const Matrix44* matrix);

    // The rectangle of the largest 4:3 area inside the camera rectangle,
    // scaled by scale about the camera rectangle's centre.
    KRVRectangle inq_tv_rectangle(double scale) const;

  private:
    // Top-left, top-right, bottom-right, bottom-left.
    void get_camera_corners(Vector2* corners) const;
    double get_camera_aspect_ratio() const;
    void draw_graticule(GraphicCanvasPainter_PBC* painter, const Matrix44* matrix,
                        const KRVRectangle& rect);

    DWFrameEditor* m_frame_editor;
    KRVRectangle m_camera_rect{Vector2(-200, -200), Vector2(200, 200)};
    Matrix44 m_transform;
    bool m_has_transform = false;
};

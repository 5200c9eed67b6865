#pragma once
// DWCameraGlyph: the scene camera's frame in a frame editor's hierarchy,
// under the root glyph. It keeps the camera rectangle (scene units, centred
// on the origin) as its bounds. Drawing the frame marks belongs to the
// camera glyph's own drawing code, which is not part of the program yet:
// the glyph draws nothing.

#include "platform/krvlib/KRVRectangle.h"
#include "platform/panelkit/Glyph.h"

class DWFrameEditor;

class DWCameraGlyph : public Glyph {
  public:
    explicit DWCameraGlyph(DWFrameEditor* frame_editor);
    ~DWCameraGlyph() override;

    // Stores the rectangle, then set_bounds.
    void set_camera_rect(const KRVRectangle& rect);
    const KRVRectangle& inq_camera_rect() const { return m_camera_rect; }
    // The bounds become the camera rectangle.
    void set_bounds() override;
    DWFrameEditor* inq_frame_editor() const { return m_frame_editor; }

  private:
    DWFrameEditor* m_frame_editor;
    KRVRectangle m_camera_rect{Vector2(-200, -200), Vector2(200, 200)};
};

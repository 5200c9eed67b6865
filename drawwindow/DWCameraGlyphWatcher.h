#pragma once
// DWCameraGlyphWatcher: tells the scene editor after every change of the
// camera glyph's view. It registers with the camera glyph when made and
// unregisters when destroyed (unless the glyph went first).

#include "platform/panelkit/GlyphWatcher.h"

class CameraGlyph;
class DWSceneEditor;

class DWCameraGlyphWatcher : public GlyphWatcher {
  public:
    DWCameraGlyphWatcher(DWSceneEditor* editor, CameraGlyph* camera);
    ~DWCameraGlyphWatcher() override;

    void glyph_changed(Glyph* glyph) override;
    void glyph_deleted(Glyph* glyph) override;

  private:
    DWSceneEditor* m_editor;
    CameraGlyph* m_camera;
};

#pragma once
// SetViewZoomPanWatcher: keeps an open Set View dialog in step with the
// view: told of every change of the camera glyph's view, it has the panel
// update. It is also the cover sheet's one Set View watcher, which the
// cover sheet keeps but never calls. Deleting it unregisters it from both.

#include "platform/panelkit/GlyphWatcher.h"

class CameraGlyph;
class CoverSheet;
class SetViewPanel_PBC;

class SetViewZoomPanWatcher : public GlyphWatcher {
  public:
    // Either of camera and cover_sheet may be null.
    SetViewZoomPanWatcher(SetViewPanel_PBC* panel, CameraGlyph* camera, CoverSheet* cover_sheet);
    ~SetViewZoomPanWatcher() override;

    void glyph_changed(Glyph* glyph) override;
    // The camera went first: there is nothing to unregister from.
    void glyph_deleted(Glyph* glyph) override;

  private:
    SetViewPanel_PBC* m_panel;
    CameraGlyph* m_camera;
    CoverSheet* m_cover_sheet;
};

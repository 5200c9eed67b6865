#pragma once
// GlyphToolkit: a toolkit working on the glyphs under a camera glyph: its
// main instance (the camera's) holds the selection; tool 2 is the glyph
// pointer (SelectGlyphTool); the edit commands step into a selected glyph's
// own toolkit (pushed on the camera) and back out.

#include "platform/panelkit/BasicToolkit.h"

class CameraGlyph;
class GlyphCanvas;
class GlyphInstance;

class GlyphToolkit : public BasicToolkit {
  public:
    explicit GlyphToolkit(CameraGlyph* camera);
    ~GlyphToolkit() override;

    CameraGlyph* inq_camera() const { return m_camera; }
    GlyphCanvas* inq_glyph_canvas() const;
    // The camera's main instance, whose selection list is the selection.
    GlyphInstance* inq_main() const;

    GraphicTool* get_tool(int id) override;

    // Pushes the toolkit the last selected glyph offers for editing inside it
    // (Glyph::inq_sub_editor_toolkit); false when none is selected or it
    // offers none. The flag goes to the camera.
    bool command_edit_selected(int flag);
    // Back to the toolkit under the current one; false when none is pushed.
    bool command_unedit(int flag);
    // Back to the master toolkit.
    bool command_edit_master(int flag);
    // The camera is being deleted; the toolkit forgets it.
    void camera_going();

  private:
    CameraGlyph* m_camera;
};

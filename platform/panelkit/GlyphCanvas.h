#pragma once
// GlyphCanvas: a canvas that shows a glyph hierarchy under its camera
// glyph, after its display list (usually empty). Its view is the camera's
// view; view changes are passed to the camera's watchers.
//
// Drawing walks the hierarchy in list order, each glyph drawn in its own
// drawing space and its subs under its transform; glyphs whose bounds miss
// the painter's bounds are skipped, with their subs. A second pass draws
// every glyph's do_draw_self_selected.
//
// Picking walks the hierarchy too: every visible glyph is asked for its
// distance to the point (in the space it draws in, within its own tolerance:
// the canvas's pick distance taken into that space); the nearest by squared
// distance, measured in canvas units, wins, and on a tie the one drawn later.

#include <memory>

#include "platform/panelkit/GraphicCanvas_PBC.h"

class CameraGlyph;
class Glyph;
class GlyphInstance;

class GlyphCanvas : public GraphicCanvas_PBC {
  public:
    GlyphCanvas();
    ~GlyphCanvas() override;

    CameraGlyph* inq_camera() const { return m_camera.get(); }

    // The instance of the nearest pickable glyph (see the class comment), or
    // null. distance2 (when given) receives its distance in canvas units.
    std::unique_ptr<GlyphInstance> pick(const Vector2& p, unsigned type, bool cyclic,
                                        double* distance2 = nullptr);
    // Clears the cyclic-pick marks of the display list and every glyph.
    void new_cyclic_selection() override;

    void display_primitives(const KRVRectangle& area) override;
    void view_changed() override;

    // Draws a glyph and everything under it with the painter (the painter's
    // transform is the glyph's parent space).
    static void draw_glyph_tree(Glyph* glyph, GraphicCanvasPainter_PBC* painter);

  private:
    std::unique_ptr<CameraGlyph> m_camera;
};

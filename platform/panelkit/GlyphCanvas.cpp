/*
 * Draws and picks a tree of glyphs by recursion from the camera glyph that the canvas owns.
 * display_primitives lets the base canvas draw, then makes two walks: one for the glyphs and one
 * for their selected look, which therefore lands on top. pick makes a third walk and carries its
 * best hit so far in a PickState. The three walks must apply transforms by the same rules, or a
 * glyph would be picked somewhere other than where it shows.
 */
#include "platform/panelkit/GlyphCanvas.h"

#include <cmath>

#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

namespace {

// Absolute determinant of the 2x2 plane part, which is the factor squared lengths grow by under a
// uniform scale: scaling both axes by 2 gives 4. The absolute value keeps it positive for mirrored
// glyphs.
double area_scale(const Matrix44& m) {
    return std::fabs(m.elem(0, 0) * m.elem(1, 1) - m.elem(0, 1) * m.elem(1, 0));
}

// Unlike draw_glyph_tree, this walk does not skip glyphs by their bounds; only an invisible glyph
// cuts off its branch.
void draw_selected_tree(Glyph* glyph, GraphicCanvasPainter_PBC* painter) {
    if (!glyph->is_visible()) {
        return;
    }
    bool local = glyph->inq_apply_local() && glyph->inq_has_transform();
    painter->gsave();
    if (local) {
        painter->concat(glyph->inq_transform());
    }
    glyph->do_draw_self_selected(painter);
    painter->grestore();
    if (glyph->inq_num_subs() == 0) {
        return;
    }
    // The glyph's own drawing takes its transform only when inq_apply_local says so, but its subs
    // take it whenever there is one. Hence two separate save and restore pairs.
    painter->gsave();
    if (glyph->inq_has_transform()) {
        painter->concat(glyph->inq_transform());
    }
    for (int i = 0; i < glyph->inq_num_subs(); ++i) {
        draw_selected_tree(glyph->inq_sub(i), painter);
    }
    painter->grestore();
}

struct PickState {
    Vector2 point;
    unsigned type = 0;
    bool cyclic = false;
    double tolerance = 0;
    std::unique_ptr<GlyphInstance> best;
    double best_distance = 0;
};

// path must end at glyph on entry, and it is back in that state on return, because each successful
// push_edge is matched by a pop_edge.
void pick_tree(Glyph* glyph, GlyphInstance& path, const Matrix44& parent_to_canvas,
               PickState& state) {
    if (!glyph->is_visible()) {
        return;
    }
    bool local = glyph->inq_apply_local() && glyph->inq_has_transform();
    Matrix44 draw_to_canvas = local ? parent_to_canvas * glyph->inq_transform() : parent_to_canvas;
    bool ok = false;
    Matrix44 canvas_to_draw = draw_to_canvas.inverse(&ok);
    double scale = area_scale(draw_to_canvas);
    // A transform that can't be inverted rules out only this glyph; its subs are still visited
    // below.
    if (ok && scale > 0) {
        double d =
            glyph->get_selection_distance(canvas_to_draw * state.point, state.type, state.cyclic);
        // A negative distance means not pickable. With a scale of 2 the area factor is 4, so a
        // tolerance of 16 becomes 4 here, and a hit at 3 counts as 12 in canvas units.
        if (d >= 0 && d <= state.tolerance / scale) {
            double in_canvas = d * scale;
            // <= so that the glyph drawn later (on top) wins a tie.
            if (!state.best || in_canvas <= state.best_distance) {
                // Copied, since path goes on changing as the walk continues.
                state.best = std::make_unique<GlyphInstance>(path);
                state.best_distance = in_canvas;
            }
        }
    }
    if (glyph->inq_num_subs() == 0) {
        return;
    }
    Matrix44 content_to_canvas =
        glyph->inq_has_transform() ? parent_to_canvas * glyph->inq_transform() : parent_to_canvas;
    for (int i = 0; i < glyph->inq_num_subs(); ++i) {
        // A refused edge means there is no sub at i, so the recursion never gets a null glyph.
        if (!path.push_edge(glyph, i)) {
            continue;
        }
        pick_tree(glyph->inq_sub(i), path, content_to_canvas, state);
        path.pop_edge();
    }
}

}  // namespace

GlyphCanvas::GlyphCanvas() : m_camera(std::make_unique<CameraGlyph>(this)) {}

GlyphCanvas::~GlyphCanvas() {
    // The toolkits may outlive the canvas; they must not reach it any more.
    set_toolkit(nullptr);
    // The camera's link to the canvas is cut before the camera is destroyed, so its teardown finds
    // no canvas there.
    m_camera->set_canvas(nullptr);
    m_camera.reset();
}

void GlyphCanvas::draw_glyph_tree(Glyph* glyph, GraphicCanvasPainter_PBC* painter) {
    if (!glyph || !painter || !glyph->is_visible()) {
        return;
    }
    BoundingBox bounds = glyph->inq_bounds();
    // Both boxes are compared in the parent's space, before the glyph's transform is applied.
    // Empty bounds don't cause a skip, so such a glyph is still drawn.
    if (!bounds.is_empty() && (bounds & painter->inq_bounds()).is_empty()) {
        return;
    }
    painter->gsave();
    if (glyph->inq_apply_local() && glyph->inq_has_transform()) {
        painter->concat(glyph->inq_transform());
    }
    glyph->do_draw_self(painter);
    painter->grestore();
    if (glyph->inq_num_subs() == 0) {
        return;
    }
    painter->gsave();
    if (glyph->inq_has_transform()) {
        painter->concat(glyph->inq_transform());
    }
    for (int i = 0; i < glyph->inq_num_subs(); ++i) {
        draw_glyph_tree(glyph->inq_sub(i), painter);
    }
    painter->grestore();
}

void GlyphCanvas::display_primitives(const KRVRectangle& area) {
    GraphicCanvas_PBC::display_primitives(area);
    GraphicCanvasPainter_PBC* painter = inq_painter();
    if (!painter) {
        return;
    }
    draw_glyph_tree(m_camera.get(), painter);
    draw_selected_tree(m_camera.get(), painter);
}

void GlyphCanvas::view_changed() {
    GraphicCanvas_PBC::view_changed();
    if (m_camera) {
        m_camera->view_changed();
    }
}

std::unique_ptr<GlyphInstance> GlyphCanvas::pick(const Vector2& p, unsigned type, bool cyclic,
                                                 double* distance2) {
    PickState state;
    state.point = p;
    state.type = type;
    state.cyclic = cyclic;
    state.tolerance = inq_selection_distance2();
    GlyphInstance path(m_camera.get());
    pick_tree(m_camera.get(), path, Matrix44(), state);
    // The distance is squared, and -1 reports that nothing was hit.
    if (distance2) {
        *distance2 = state.best ? state.best_distance : -1;
    }
    return std::move(state.best);
}

void GlyphCanvas::new_cyclic_selection() {
    GraphicCanvas_PBC::new_cyclic_selection();
    m_camera->new_cyclic_selection();
}

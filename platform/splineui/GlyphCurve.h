#pragma once
// GlyphCurve: a glyph that shows one segment (SetSquidge) of a motion path:
// the curve, its knots, the handles of the active segment and its key-frame
// markers; and answers picks of knots, handles, markers and the curve.
//
// The glyph points at its segment and does not own it: whoever deletes the
// segment deletes or re-targets the glyph first (GlyphCurveToolkit keeps its
// glyphs in step with its set). With no segment, or with the segment's
// display flag off, the glyph draws nothing and cannot be picked.
//
// Knots are drawn through draw_knot, a hook subclasses override to draw
// knots their own way. Everything is in the glyph's drawing space (its
// parent's content space); pick radii are squared distances in that space.

#include <set>

#include "platform/panelkit/Glyph.h"
#include "platform/splinelib/CurvePosition.h"

class Bead;
class Knot;
class SetSquidge;

class GlyphCurve : public Glyph {
  public:
    explicit GlyphCurve(SetSquidge* segment);
    ~GlyphCurve() override;

    SetSquidge* inq_segment() const { return m_segment; }
    // Re-targets the glyph (null: none); clears the knot selection.
    void set_segment(SetSquidge* segment);

    // The active segment is the one being edited: its handles show and its
    // knots draw unfaded.
    bool inq_active() const { return m_active; }
    void set_active(bool active);

    // Knot selection, by knot index. Indices out of range are ignored.
    void select_knot(int index, bool selected);
    bool inq_knot_selected(int index) const;
    void clear_knot_selection();
    const std::set<int>& inq_selected_knots() const { return m_selected_knots; }

    // A knot is a corner when a handle sits on the knot or the two handles
    // do not line up through it.
    static bool is_corner(const Knot* knot);

    // --- Picking (squared radius r2 in the drawing space) ---
    // The nearest knot within r2, or -1.
    int pick_knot(const Vector2& p, double r2) const;
    // The nearest handle end within r2 (which: 0 incoming, 1 outgoing), on
    // the active segment only, not counting handles lying on their knot.
    bool pick_handle(const Vector2& p, double r2, int* knot, int* which) const;
    // The nearest marker within r2, or null.
    Bead* pick_marker(const Vector2& p, double r2) const;
    // The nearest place on the curve within r2; false when none.
    bool pick_curve(const Vector2& p, double r2, CurvePosition* where) const;
    // The nearest place on the curve whatever the distance (invalid when the
    // segment has no knots); distance2 receives the squared distance.
    CurvePosition nearest_position(const Vector2& p, double* distance2) const;

    // --- Glyph ---
    void do_draw_self(GraphicCanvasPainter_PBC* painter) override;
    // Knots and handles, widened for the marks drawn on them.
    void set_bounds() override;
    // The squared distance to the nearest knot or curve point, -1 when the
    // glyph is not shown or has no knots.
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;

  protected:
    // Draws one knot at p. a: the knot is selected; b: this segment is not
    // the active one; c: the knot is a corner. The base draws the cross-hair
    // mark in curve_draw_control's colour for c, faded halfway to white when
    // b, filled with a dot when a.
    virtual void draw_knot(GraphicCanvasPainter_PBC* painter, const Vector2& p, bool a, bool b,
                           bool c);

  private:
    bool shown() const;

    SetSquidge* m_segment;
    bool m_active = false;
    std::set<int> m_selected_knots;
};

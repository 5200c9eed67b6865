#pragma once
// CurveDrawControl: the colours the curve glyphs draw knots and handles in.
//
// One controller serves the process (curve_draw_control()). A knot drawn as
// a corner takes the corner colour, a smooth knot (and every handle) the
// smooth colour; glyphs of segments other than the one being edited fade
// them (see GlyphCurve::draw_knot). Changing a colour affects the next
// redraw; nothing is repainted here.

#include "platform/krvlib/KRVColour.h"

class CurveDrawControl {
  public:
    CurveDrawControl();

    const KRVColour& inq_smooth_colour() const { return m_smooth; }
    void set_smooth_colour(const KRVColour& colour) { m_smooth = colour; }
    const KRVColour& inq_corner_colour() const { return m_corner; }
    void set_corner_colour(const KRVColour& colour) { m_corner = colour; }
    // The colour for a knot: the corner colour when corner, else the smooth one.
    const KRVColour& inq_knot_colour(bool corner) const { return corner ? m_corner : m_smooth; }

  private:
    KRVColour m_smooth;
    KRVColour m_corner;
};

// The process's controller.
CurveDrawControl& curve_draw_control();

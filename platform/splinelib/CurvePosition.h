#pragma once
// CurvePosition: a place on a motion-path curve (Squidge): a knot and a
// parameter 0..1 along the segment that starts at that knot.
//
// The knot is a link, not owned. A position with no knot is "nowhere"; the
// curve operations answer such a position with 0 or give it back unchanged.
// On an open curve the last knot starts no segment, so its only position is
// parameter 0 (the curve's end).

class Knot;

class CurvePosition {
  public:
    CurvePosition() = default;
    CurvePosition(Knot* knot, double param) : m_knot(knot), m_param(param) {}

    Knot* inq_knot() const { return m_knot; }
    double inq_param() const { return m_param; }
    void set_knot(Knot* knot) { m_knot = knot; }
    void set_param(double param) { m_param = param; }
    bool is_valid() const { return m_knot != nullptr; }

    // Same knot and parameter.
    bool operator==(const CurvePosition& other) const;
    bool operator!=(const CurvePosition& other) const { return !(*this == other); }

  private:
    Knot* m_knot = nullptr;
    double m_param = 0;
};

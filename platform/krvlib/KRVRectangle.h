#pragma once
// KRVRectangle: an axis-aligned rectangle of doubles, persistent.
//
// Held as an origin (the bottom-left corner, lowest x and y) and a corner
// (the top-right corner). The constructors from two points order them, so a
// rectangle can be built from any two opposite corners; the edge setters
// store what they are given, and width or height then come out negative if
// an edge is moved past its opposite. The default rectangle has both corners
// at (0, 0).
// Stream form: origin x, origin y, corner x, corner y as four doubles.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/Vector2.h"

class KRVRectangle : public KRVObject {
  public:
    KRVRectangle() = default;
    // The rectangle with a and b as opposite corners.
    KRVRectangle(const Vector2& a, const Vector2& b);
    // The rectangle with bottom-left corner origin and the given size; a
    // negative size extends the other way from origin.
    KRVRectangle(const Vector2& origin, double width, double height);
    KRVRectangle(const KRVRectangle&) = default;
    KRVRectangle& operator=(const KRVRectangle&) = default;
    explicit KRVRectangle(KRVIStream& is);
    ~KRVRectangle() override;

    KRV_DECLARE_PERSISTENT(KRVRectangle)
    void storer(KRVOStream& os) override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    const Vector2& inq_origin() const { return m_origin; }
    const Vector2& inq_corner() const { return m_corner; }
    // Sets both corners as given (no reordering).
    void set_origin_and_corner(const Vector2& origin, const Vector2& corner) {
        m_origin = origin;
        m_corner = corner;
    }

    double inq_left() const { return m_origin.x; }
    double inq_bottom() const { return m_origin.y; }
    double inq_right() const { return m_corner.x; }
    double inq_top() const { return m_corner.y; }
    void set_left(double v) { m_origin.x = v; }
    void set_bottom(double v) { m_origin.y = v; }
    void set_right(double v) { m_corner.x = v; }
    void set_top(double v) { m_corner.y = v; }

    double inq_width() const { return m_corner.x - m_origin.x; }
    double inq_height() const { return m_corner.y - m_origin.y; }
    Vector2 inq_bottom_left() const { return m_origin; }
    Vector2 inq_bottom_right() const { return {m_corner.x, m_origin.y}; }
    Vector2 inq_top_left() const { return {m_origin.x, m_corner.y}; }
    Vector2 inq_top_right() const { return m_corner; }
    Vector2 inq_centre() const { return Vector2::interpolate(m_origin, m_corner, 0.5); }

    // True when p lies inside or on the edge.
    bool is_inside(const Vector2& p) const;
    // True when the rectangle encloses no area (zero or negative width or height).
    bool is_empty() const { return !(inq_width() > 0 && inq_height() > 0); }

    // Grows the rectangle by d on every side (shrinks it for a negative d).
    void add_border(double d) { add_border(d, d); }
    // Grows it by dx left and right and by dy below and above.
    void add_border(double dx, double dy);
    void move_by(const Vector2& d);

    bool operator==(const KRVRectangle& o) const {
        return m_origin == o.m_origin && m_corner == o.m_corner;
    }
    bool operator!=(const KRVRectangle& o) const { return !(*this == o); }

  private:
    Vector2 m_origin;
    Vector2 m_corner;
};

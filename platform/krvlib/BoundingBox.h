#pragma once
// BoundingBox: the smallest axis-aligned box (doubles) holding what has been
// added to it, or empty when nothing has, persistent.
//
// An empty box has no corners: it contains no point, adding it to another box
// changes nothing, a border leaves it empty, and its rectangle is the one
// with both corners at (0, 0). A box holding a single point is not empty.
// Stream form: the empty flag (int), then min x, min y, max x, max y as four
// doubles (zeros for an empty box).

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Vector2.h"

class BoundingBox : public KRVObject {
  public:
    // An empty box.
    BoundingBox() = default;
    // The box with a and b as opposite corners.
    BoundingBox(const Vector2& a, const Vector2& b);
    // The box covering the rectangle (its corners, in whatever order they are stored).
    explicit BoundingBox(const KRVRectangle& r);
    BoundingBox(const BoundingBox&) = default;
    BoundingBox& operator=(const BoundingBox&) = default;
    explicit BoundingBox(KRVIStream& is);
    ~BoundingBox() override;

    KRV_DECLARE_PERSISTENT(BoundingBox)
    void storer(KRVOStream& os) override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    bool is_empty() const { return m_empty; }
    void set_empty();

    // Grows the box to hold p.
    void add(const Vector2& p);
    // Grows the box to hold b (the union); an empty b changes nothing.
    void add(const BoundingBox& b);
    // Grows the box to hold the rectangle r (both its corners).
    void add(const KRVRectangle& r) { add(BoundingBox(r)); }
    void set_union(const BoundingBox& b) { add(b); }
    BoundingBox operator|(const BoundingBox& b) const;
    // The part both boxes share; empty when they do not overlap (boxes that
    // only touch share their common edge).
    BoundingBox operator&(const BoundingBox& b) const;

    // Grows a non-empty box by d on every side (or by dx and dy).
    void add_border(double d) { add_border(d, d); }
    void add_border(double dx, double dy);

    // True when p lies inside or on the edge; never for an empty box.
    bool is_inside(const Vector2& p) const;

    // Corners and size; zeros for an empty box.
    Vector2 inq_min() const { return m_min; }
    Vector2 inq_max() const { return m_max; }
    double inq_width() const { return m_max.x - m_min.x; }
    double inq_height() const { return m_max.y - m_min.y; }
    // The box as a rectangle; both corners (0, 0) for an empty box.
    KRVRectangle inq_rectangle() const;

    // Two empty boxes are equal; an empty box equals no other box.
    bool operator==(const BoundingBox& o) const;
    bool operator!=(const BoundingBox& o) const { return !(*this == o); }

  private:
    bool m_empty = true;
    Vector2 m_min;
    Vector2 m_max;
};

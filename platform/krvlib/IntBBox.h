#pragma once
// IntBBox: a box of whole pixels that may be empty, persistent.
//
// A non-empty box has corners (x1, y1) bottom-left and (x2, y2) top-right,
// y upwards, and covers the pixels x1 <= x < x2, y1 <= y < y2; it may still
// have zero width or height when built from such corners. An empty box has
// no corners: its corners and size read as zeros, a border leaves it empty,
// unions ignore it and intersections with it are empty.
// Stream form: the empty flag (int), then x1, y1, x2, y2 as four ints (zeros
// for an empty box).

#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class IntBBox : public KRVObject {
  public:
    // An empty box.
    IntBBox() = default;
    // The box with a and b as opposite corners.
    IntBBox(const IntVector2& a, const IntVector2& b);
    // The box of a rectangle; empty when the rectangle is.
    explicit IntBBox(const IntRect& r);
    IntBBox(const IntBBox&) = default;
    IntBBox& operator=(const IntBBox&) = default;
    explicit IntBBox(KRVIStream& is);
    ~IntBBox() override;

    KRV_DECLARE_PERSISTENT(IntBBox)
    void storer(KRVOStream& os) override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    bool is_empty() const { return m_empty; }
    void set_empty();

    IntVector2 get_bottom_left() const { return {x1(), y1()}; }
    IntVector2 get_top_right() const { return {x2(), y2()}; }
    IntVector2 get_top_left() const { return {x1(), y2()}; }
    IntVector2 get_bottom_right() const { return {x2(), y1()}; }
    int x1() const { return m_x1; }
    int y1() const { return m_y1; }
    int x2() const { return m_x2; }
    int y2() const { return m_y2; }
    int get_width() const { return m_x2 - m_x1; }
    int get_height() const { return m_y2 - m_y1; }

    // Grows the box to cover b as well; an empty b changes nothing.
    void set_union(const IntBBox& b);
    // Keeps only the pixels both boxes cover; empty when they share none.
    void set_intersection(const IntBBox& b);
    IntBBox operator|(const IntBBox& b) const;
    IntBBox operator&(const IntBBox& b) const;
    // Grows a non-empty box by d.x left and right and d.y below and above.
    // A negative border that turns the box inside out makes it empty.
    void add_border(const IntVector2& d);

    // Two empty boxes are equal; an empty box equals no other box.
    bool operator==(const IntBBox& o) const;
    bool operator!=(const IntBBox& o) const { return !(*this == o); }

  private:
    bool m_empty = true;
    int m_x1 = 0;
    int m_y1 = 0;
    int m_x2 = 0;
    int m_y2 = 0;
};

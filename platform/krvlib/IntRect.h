#pragma once
// IntRect: a rectangle of whole pixels, persistent.
//
// Edges x1 (left), y1 (bottom), x2 (right) and y2 (top), y upwards. The
// rectangle covers the pixels x1 <= x < x2 and y1 <= y < y2, so its width is
// x2 - x1 and a rectangle with zero or negative width or height is empty.
// The default rectangle is (0, 0, 0, 0), empty.
// Stream form: x1, y1, x2, y2 as four ints.

#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVRectangle.h"

class IntBBox;

class IntRect : public KRVObject {
  public:
    IntRect() = default;
    // The four edges, given in the order top, bottom, left, right.
    IntRect(int top, int bottom, int left, int right) : x1(left), y1(bottom), x2(right), y2(top) {}
    // From the bottom-left corner and the top-right corner.
    IntRect(const IntVector2& bottom_left, const IntVector2& top_right)
        : x1(bottom_left.x), y1(bottom_left.y), x2(top_right.x), y2(top_right.y) {}
    // From the bottom-left corner and a size.
    IntRect(const IntVector2& origin, int width, int height)
        : x1(origin.x), y1(origin.y), x2(origin.x + width), y2(origin.y + height) {}
    // The rectangle of a box; (0, 0, 0, 0) for an empty box.
    explicit IntRect(const IntBBox& b);
    IntRect(const IntRect&) = default;
    IntRect& operator=(const IntRect&) = default;
    explicit IntRect(KRVIStream& is);
    ~IntRect() override;

    KRV_DECLARE_PERSISTENT(IntRect)
    void storer(KRVOStream& os) override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    // Each edge of r rounded to the nearest whole number, halves away from zero.
    static IntRect roundoff(const KRVRectangle& r);
    // The smallest whole-pixel rectangle holding r: left and bottom rounded
    // down, right and top rounded up.
    static IntRect roundout(const KRVRectangle& r);

    int get_width() const { return x2 - x1; }
    int get_height() const { return y2 - y1; }
    IntVector2 get_bottom_left() const { return {x1, y1}; }
    IntVector2 get_top_right() const { return {x2, y2}; }
    bool rect_is_empty() const { return x2 <= x1 || y2 <= y1; }
    // True when the pixel p is one the rectangle covers.
    bool is_inside(const IntVector2& p) const {
        return p.x >= x1 && p.x < x2 && p.y >= y1 && p.y < y2;
    }

    // The pixels both rectangles cover. When they share none the answer is
    // empty, with no negative width or height.
    IntRect intersection(const IntRect& o) const;
    // Makes this rectangle its intersection with o (or of a and b) and
    // answers whether the result covers any pixel.
    bool set_intersection(const IntRect& o);
    bool set_intersection(const IntRect& a, const IntRect& b);
    // Grows the rectangle by d.x left and right and d.y below and above
    // (shrinks it for negative values).
    void add_border(const IntVector2& d) { add_border(d.x, d.y); }
    void add_border(int dx, int dy);
    // Grows the rectangle just enough to cover o as well. An empty o changes
    // nothing; an empty rectangle becomes o.
    void expand_boundary_to_fit(const IntRect& o);
    void move_by(const IntVector2& d) { move_by(d.x, d.y); }
    void move_by(int dx, int dy);

    // The rectangle in doubles, from (x1, y1) to (x2, y2).
    KRVRectangle inq_rectangle() const;

    bool operator==(const IntRect& o) const {
        return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2;
    }
    bool operator!=(const IntRect& o) const { return !(*this == o); }

    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

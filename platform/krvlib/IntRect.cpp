/*
 * Works on rectangles held as four edges, which the constructors store as given, so emptiness is
 * worked out from the edges instead of kept in a flag. Conversions from doubles go through the
 * clamping functions of krv_rounding, while intersecting, growing and moving are plain integer
 * steps on the edges. Both set_intersection forms rest on intersection.
 */
#include "platform/krvlib/IntRect.h"

#include <algorithm>

#include "platform/krvlib/IntBBox.h"
#include "platform/krvlib/IntRounding.h"
#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(IntRect, "KRVObject", -1)

IntRect::IntRect(const IntBBox& b) {
    // A non-empty box of zero width passes this test and keeps its corners, though the resulting
    // rectangle counts as empty.
    if (!b.is_empty()) {
        *this = IntRect(b.get_bottom_left(), b.get_top_right());
    }
}

IntRect::IntRect(KRVIStream& is) : KRVObject(is) {
    is >> x1 >> y1 >> x2 >> y2;
}

IntRect::~IntRect() = default;

void IntRect::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << x1 << y1 << x2 << y2;
}

bool IntRect::is_same_as(const KRVObject* other) const {
    const auto* r = dynamic_cast<const IntRect*>(other);
    return r != nullptr && *r == *this;
}

void IntRect::dump_on(KRVOStream& os) const {
    os << "(" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2 << ")";
}

KRVObject* IntRect::clone() const {
    return new IntRect(*this);
}

IntRect IntRect::roundoff(const KRVRectangle& r) {
    using namespace krv_rounding;
    return IntRect(IntVector2(round_to_int(r.inq_left()), round_to_int(r.inq_bottom())),
                   IntVector2(round_to_int(r.inq_right()), round_to_int(r.inq_top())));
}

IntRect IntRect::roundout(const KRVRectangle& r) {
    using namespace krv_rounding;
    // A left edge of 0.6 and a right edge of 2.4 give 0 and 3 here, where roundoff gives 1 and 2.
    return IntRect(IntVector2(floor_to_int(r.inq_left()), floor_to_int(r.inq_bottom())),
                   IntVector2(ceil_to_int(r.inq_right()), ceil_to_int(r.inq_top())));
}

IntRect IntRect::intersection(const IntRect& o) const {
    IntRect r;
    r.x1 = std::max(x1, o.x1);
    r.y1 = std::max(y1, o.y1);
    // The far edge is held at or above the near one: x ranges 0..2 and 5..8 give x1 = 5 and a
    // smaller right edge of 2, so x2 becomes 5 and the width 0, not -3.
    r.x2 = std::max(r.x1, std::min(x2, o.x2));
    r.y2 = std::max(r.y1, std::min(y2, o.y2));
    return r;
}

bool IntRect::set_intersection(const IntRect& o) {
    *this = intersection(o);
    return !rect_is_empty();
}

// The result is complete before it is assigned, so a or b may be this rectangle itself.
bool IntRect::set_intersection(const IntRect& a, const IntRect& b) {
    *this = a.intersection(b);
    return !rect_is_empty();
}

void IntRect::add_border(int dx, int dy) {
    x1 -= dx;
    y1 -= dy;
    x2 += dx;
    y2 += dy;
}

void IntRect::expand_boundary_to_fit(const IntRect& o) {
    // An empty rectangle can still hold edges, such as (7, 7)-(7, 7), which would stretch the
    // result if they entered the min and max.
    if (o.rect_is_empty()) {
        return;
    }
    if (rect_is_empty()) {
        *this = o;
        return;
    }
    x1 = std::min(x1, o.x1);
    y1 = std::min(y1, o.y1);
    x2 = std::max(x2, o.x2);
    y2 = std::max(y2, o.y2);
}

void IntRect::move_by(int dx, int dy) {
    x1 += dx;
    x2 += dx;
    y1 += dy;
    y2 += dy;
}

KRVRectangle IntRect::inq_rectangle() const {
    return {Vector2(x1, y1), Vector2(x2, y2)};
}

/*
 * Stores, compares, prints and rounds whole-number points and turns them by right angles. The
 * storer writes the base part, then x and y, in the order the stream constructor reads them.
 */
#include "platform/krvlib/IntVector2.h"

#include "platform/krvlib/IntRounding.h"
#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(IntVector2, "KRVObject", -1)

IntVector2::IntVector2(KRVIStream& is) : KRVObject(is) {
    is >> x >> y;
}

IntVector2::~IntVector2() = default;

void IntVector2::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << x << y;
}

bool IntVector2::is_same_as(const KRVObject* other) const {
    const auto* v = dynamic_cast<const IntVector2*>(other);
    return v != nullptr && *v == *this;
}

void IntVector2::dump_on(KRVOStream& os) const {
    os << "(" << x << ", " << y << ")";
}

KRVObject* IntVector2::clone() const {
    return new IntVector2(*this);
}

IntVector2 IntVector2::roundup(const Vector2& v) {
    // For (1.2, -1.2) this gives (2, -1), rounddown gives (1, -2) and roundoff gives (1, -1).
    return {krv_rounding::ceil_to_int(v.x), krv_rounding::ceil_to_int(v.y)};
}

IntVector2 IntVector2::rounddown(const Vector2& v) {
    return {krv_rounding::floor_to_int(v.x), krv_rounding::floor_to_int(v.y)};
}

IntVector2 IntVector2::roundoff(const Vector2& v) {
    return {krv_rounding::round_to_int(v.x), krv_rounding::round_to_int(v.y)};
}

IntVector2& IntVector2::rotate90(int quarter_turns) {
    // The % operator keeps the sign of its left side, so -1 % 4 is -1; adding 4 and reducing again
    // gives 3, as one clockwise turn equals three anticlockwise.
    int turns = ((quarter_turns % 4) + 4) % 4;
    for (int i = 0; i < turns; ++i) {
        // The new x is held aside because y still needs the old one: (3, 1) becomes (-1, 3).
        int nx = -y;
        y = x;
        x = nx;
    }
    return *this;
}

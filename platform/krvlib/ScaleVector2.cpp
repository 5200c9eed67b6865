/*
 * Streams, compares and copies a pair of scale factors, and divides a vector by them without
 * dividing by zero.
 */
#include "platform/krvlib/ScaleVector2.h"

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(ScaleVector2, "KRVObject", -1)

ScaleVector2::ScaleVector2(KRVIStream& is) : KRVObject(is) {
    is >> x >> y;
    // A failed read could leave one factor set and the other not, so both fall back to 1.
    if (is.inq_error_state() != 0) {
        x = y = 1;
    }
}

ScaleVector2::~ScaleVector2() = default;

void ScaleVector2::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << x << y;
}

bool ScaleVector2::is_same_as(const KRVObject* other) const {
    const auto* s = dynamic_cast<const ScaleVector2*>(other);
    return s != nullptr && *s == *this;
}

void ScaleVector2::dump_on(KRVOStream& os) const {
    os << "x" << x << " y" << y;
}

KRVObject* ScaleVector2::clone() const {
    return new ScaleVector2(*this);
}

Vector2 ScaleVector2::unscale(const Vector2& v) const {
    // Factors (2, 0) turn (6, 5) into (3, 0).
    return {x != 0 ? v.x / x : 0.0, y != 0 ? v.y / y : 0.0};
}

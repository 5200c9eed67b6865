/*
 * Stores and compares a plane vector and does the geometry too long for the header. Division,
 * normalise, angle and the line parameter each test for the zero case first, so none of them
 * divides by zero.
 */
#include "platform/krvlib/Vector2.h"

#include <cmath>

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(Vector2, "KRVObject", -1)

Vector2::Vector2(KRVIStream& is) : KRVObject(is) {
    is >> x >> y;
}

Vector2::~Vector2() = default;

void Vector2::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << x << y;
}

bool Vector2::is_same_as(const KRVObject* other) const {
    const auto* v = dynamic_cast<const Vector2*>(other);
    return v != nullptr && *v == *this;
}

void Vector2::dump_on(KRVOStream& os) const {
    os << "(" << x << ", " << y << ")";
}

KRVObject* Vector2::clone() const {
    return new Vector2(*this);
}

Vector2 Vector2::operator/(double k) const {
    if (k == 0) {
        return {};
    }
    return {x / k, y / k};
}

double Vector2::length() const {
    // hypot avoids the overflow or underflow that squaring very large or very small components
    // could cause.
    return std::hypot(x, y);
}

Vector2& Vector2::normalise() {
    double len = length();
    if (len > 0) {
        x /= len;
        y /= len;
    }
    return *this;
}

Vector2& Vector2::rotate(double angle) {
    double c = std::cos(angle);
    double s = std::sin(angle);
    // Both new components need the old x and y, so neither is assigned until both are known. A
    // quarter turn takes (1, 0) to about (0, 1).
    double nx = c * x - s * y;
    double ny = s * x + c * y;
    x = nx;
    y = ny;
    return *this;
}

double Vector2::angle() const {
    if (x == 0 && y == 0) {
        return 0;
    }
    return std::atan2(y, x);
}

double Vector2::closest_point_to_line(const Vector2& p, const Vector2& a, const Vector2& b) {
    Vector2 d = b - a;
    double len2 = d.length2();
    if (len2 == 0) {
        return 0;
    }
    // Projects p - a onto d: with a = (0, 0), b = (10, 0) and p = (3, 4) this is 30 / 100 = 0.3.
    return (p - a).dot(d) / len2;
}

Vector2 Vector2::interpolate(const Vector2& a, const Vector2& b, double t) {
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

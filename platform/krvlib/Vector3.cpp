/*
 * Stores, compares, prints and scales a vector of three doubles. The storer and the stream
 * constructor handle x, y and z in the same order, which fixes the stored layout.
 */
#include "platform/krvlib/Vector3.h"

#include <cmath>

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(Vector3, "KRVObject", -1)

Vector3::Vector3(KRVIStream& is) : KRVObject(is) {
    is >> x >> y >> z;
}

Vector3::~Vector3() = default;

void Vector3::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << x << y << z;
}

bool Vector3::is_same_as(const KRVObject* other) const {
    const auto* v = dynamic_cast<const Vector3*>(other);
    return v != nullptr && *v == *this;
}

void Vector3::dump_on(KRVOStream& os) const {
    os << "(" << x << ", " << y << ", " << z << ")";
}

KRVObject* Vector3::clone() const {
    return new Vector3(*this);
}

Vector3 Vector3::operator/(double k) const {
    if (k == 0) {
        return {};
    }
    return {x / k, y / k, z / k};
}

double Vector3::length() const {
    return std::sqrt(length2());
}

Vector3& Vector3::normalise() {
    double len = length();
    // The length is taken once, before any component changes, so all three are divided by the same
    // value: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    if (len > 0) {
        x /= len;
        y /= len;
        z /= len;
    }
    return *this;
}

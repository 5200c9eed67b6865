/*
 * Stores, compares and prints four doubles and gives access to them by index. The storer and the
 * stream constructor keep the order x, y, z, w, and the two index switches number the components 0
 * to 3 in that order too.
 */
#include "platform/krvlib/Vector4.h"

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(Vector4, "KRVObject", -1)

Vector4::Vector4(KRVIStream& is) : KRVObject(is) {
    is >> x >> y >> z >> w;
}

Vector4::~Vector4() = default;

void Vector4::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << x << y << z << w;
}

bool Vector4::is_same_as(const KRVObject* other) const {
    // A null pointer or an object of another class casts to null and so compares as different.
    const auto* v = dynamic_cast<const Vector4*>(other);
    return v != nullptr && *v == *this;
}

void Vector4::dump_on(KRVOStream& os) const {
    os << "(" << x << ", " << y << ", " << z << ", " << w << ")";
}

KRVObject* Vector4::clone() const {
    return new Vector4(*this);
}

double Vector4::inq_element(int i) const {
    // Naming each member avoids relying on how the four fields lie in memory, and gives a bad
    // index a defined result.
    switch (i) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        case 3:
            return w;
        default:
            return 0;
    }
}

void Vector4::set_element(int i, double v) {
    switch (i) {
        case 0:
            x = v;
            break;
        case 1:
            y = v;
            break;
        case 2:
            z = v;
            break;
        case 3:
            w = v;
            break;
        default:
            break;
    }
}

/*
 * Stores, compares and prints a scale and an origin, leaving the details to those two members.
 * Members are read in the order the class declares them, so swapping the fields there would break
 * the match with the storer.
 */
#include "platform/krvlib/Zoom2.h"

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(Zoom2, "KRVObject", -1)

Zoom2::Zoom2(KRVIStream& is) : KRVObject(is), m_scale(is), m_u_zorig(is) {}

Zoom2::~Zoom2() = default;

void Zoom2::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_without_class_hdr(&m_scale);
    os.insert_without_class_hdr(&m_u_zorig);
}

bool Zoom2::is_same_as(const KRVObject* other) const {
    const auto* z = dynamic_cast<const Zoom2*>(other);
    return z != nullptr && *z == *this;
}

void Zoom2::dump_on(KRVOStream& os) const {
    m_scale.dump_on(os);
    os << " from ";
    m_u_zorig.dump_on(os);
}

KRVObject* Zoom2::clone() const {
    return new Zoom2(*this);
}

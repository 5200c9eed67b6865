/*
 * Stores, compares, copies and checks a visual attribute. storer writes the kind and then the
 * colour, and the stream constructor reads them in that same order; it takes the kind as it comes,
 * so inq_is_valid is a separate step after reading.
 */
#include "platform/drawstore/ztstore/VisualAttribute.h"

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(VisualAttribute, "KRVObject", 1)

namespace {

bool unit(double v) {
    return v >= 0.0 && v <= 1.0;  // false for NaN
}

int read_int(KRVIStream& is) {
    int v = 0;
    is >> v;
    return v;
}

}  // namespace

// Members are read in declaration order: the kind, then the embedded colour.
VisualAttribute::VisualAttribute(KRVIStream& is)
    : KRVObject(is), m_kind(read_int(is)), m_colour(is) {}

VisualAttribute::~VisualAttribute() = default;

void VisualAttribute::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << m_kind;
    os.insert_without_class_hdr(&m_colour);
}

bool VisualAttribute::is_same_as(const KRVObject* other) const {
    // Null and objects of another class give a null cast, hence false.
    const auto* a = dynamic_cast<const VisualAttribute*>(other);
    return a != nullptr && *a == *this;
}

KRVObject* VisualAttribute::clone() const {
    // The caller owns the copy.
    return new VisualAttribute(*this);
}

bool VisualAttribute::inq_is_valid() const {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
    m_colour.inq_rgba(r, g, b, a);
    return m_kind >= constant && m_kind <= reg_off && unit(r) && unit(g) && unit(b) && unit(a);
}

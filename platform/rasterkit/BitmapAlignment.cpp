/*
 * Streams, compares and copies an alignment through the KRVObject interface.
 */
#include "platform/rasterkit/BitmapAlignment.h"

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(BitmapAlignment, "KRVObject", -1)

BitmapAlignment::BitmapAlignment(double dpi, const Vector2& fc_origin, const KRVString& name,
                                 double rotation, double peg_offset_x, double peg_offset_y)
    : m_dpi(dpi),
      m_origin(fc_origin),
      m_name(name),
      m_rotation(rotation),
      m_peg_x(peg_offset_x),
      m_peg_y(peg_offset_y) {}

// Reads in the order storer writes: base part, origin, then the numbers and name. The origin is
// built in the initialiser list, before m_dpi is read, so moving it would misread the stream.
BitmapAlignment::BitmapAlignment(KRVIStream& is) : KRVObject(is), m_origin(is) {
    std::string name;
    is >> m_dpi;
    is >> name >> m_rotation >> m_peg_x >> m_peg_y;
    m_name = KRVString(name);
}

BitmapAlignment::~BitmapAlignment() = default;

void BitmapAlignment::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_without_class_hdr(&m_origin);
    os << m_dpi << m_name.str() << m_rotation << m_peg_x << m_peg_y;
}

bool BitmapAlignment::is_same_as(const KRVObject* other) const {
    // A null or an object of another class fails the cast and answers false.
    const auto* a = dynamic_cast<const BitmapAlignment*>(other);
    return a != nullptr && *a == *this;
}

KRVObject* BitmapAlignment::clone() const {
    return new BitmapAlignment(*this);
}

#include "platform/krvlib/KRVString.h"

#include <functional>

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(KRVString, "KRVObject", -1)

KRVString::KRVString(KRVIStream& is) : KRVObject(is) {
    is >> m_text;
}

KRVString::~KRVString() = default;

void KRVString::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << m_text;
}

std::size_t KRVString::hash() const {
    return std::hash<std::string>()(m_text);
}

bool KRVString::is_same_as(const KRVObject* other) const {
    const auto* s = dynamic_cast<const KRVString*>(other);
    return s != nullptr && s->m_text == m_text;
}

void KRVString::dump_on(KRVOStream& os) const {
    os << m_text;
}

KRVObject* KRVString::clone() const {
    return new KRVString(*this);
}

/*
 * Makes an error's text from its two numbers; dump_on writes whatever text a subclass's
 * inq_description answers.
 */
#include "platform/krvlib/KRVError.h"

#include <string>

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_ABSTRACT_PERSISTENT(KRVError, "KRVObject", -1)

KRVError::KRVError(int code, int second_value) : m_code(code), m_second(second_value) {}

KRVError::~KRVError() = default;

KRVString KRVError::inq_description() const {
    return KRVString("Error " + std::to_string(m_code) + ", " + std::to_string(m_second));
}

// A subclass must override this too, or its copy is a plain KRVError.
KRVError* KRVError::clone() const {
    return new KRVError(*this);
}

void KRVError::dump_on(KRVOStream& os) const {
    os << inq_description().str();
}

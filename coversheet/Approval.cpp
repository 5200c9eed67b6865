/*
 * Copies, loads and stores an approval stage; the stream constructor reads flag, approver and date
 * in the order storer writes them, so the two must change together.
 */
#include "coversheet/Approval.h"

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(Approval, "KRVObject", -1)

Approval::Approval() = default;

Approval::Approval(const Approval& other)
    : KRVObject(other),
      m_approved(other.m_approved),
      m_approver(other.m_approver),
      m_date(other.m_date) {}

Approval& Approval::operator=(const Approval& other) {
    if (this != &other) {
        m_approved = other.m_approved;
        m_approver = other.m_approver;
        m_date = other.m_date;
    }
    return *this;
}

// When the version test fails, the members keep their initial values: not approved, no approver,
// the null date.
Approval::Approval(KRVIStream& is) : KRVObject(is) {
    // Every stream this program reads is of a system version above 1; the
    // test stays for the layout's sake.
    if (is.inq_version() >= 1) {
        is >> m_approved;
        m_approver = KRVString(is);
        m_date = KRVDate(is);
    }
}

Approval::~Approval() = default;

void Approval::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << (m_approved ? 1 : 0);
    os.insert_without_class_hdr(&m_approver);
    os.insert_without_class_hdr(&m_date);
}

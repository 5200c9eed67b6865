/*
 * Keeps a moment as a second count, nanoseconds and a set flag, and works out local calendar
 * fields afresh at each request. Date and time queries pass through one conversion, so they follow
 * the time zone in force in the process. Equality, hash and ordering use the stored members
 * instead and do not depend on the zone.
 */
#include "platform/krvlib/KRVDateAndTime.h"

#include <functional>
#include <tuple>

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(KRVDateAndTime, "KRVObject", -1)

KRVDateAndTime::KRVDateAndTime(std::int64_t seconds, int nanoseconds)
    : m_seconds(seconds), m_nanoseconds(nanoseconds), m_set(true) {
    // Nanoseconds out of range become 0 and are not carried into the seconds: (5, 1000000000) is
    // held as second 5 exactly.
    if (m_nanoseconds < 0 || m_nanoseconds > 999999999) {
        m_nanoseconds = 0;
    }
}

KRVDateAndTime::KRVDateAndTime(KRVIStream& is) : KRVObject(is) {
    long seconds = 0;
    int nanoseconds = 0;
    is >> seconds >> nanoseconds;
    // The null moment is written as it is held: zero seconds, and the
    // nanoseconds -1 so that it reads back null rather than as 1970.
    if (nanoseconds < 0) {
        return;
    }
    *this = KRVDateAndTime(seconds, nanoseconds);
}

KRVDateAndTime::~KRVDateAndTime() = default;

void KRVDateAndTime::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << static_cast<long>(m_seconds) << (m_set ? m_nanoseconds : -1);
}

std::size_t KRVDateAndTime::hash() const {
    // Leaves out m_set, so the null moment hashes like 1970-01-01 00:00 UTC. The collision is
    // harmless, as operator== tells the two apart.
    return std::hash<std::int64_t>()(m_seconds) ^ std::hash<int>()(m_nanoseconds);
}

bool KRVDateAndTime::is_same_as(const KRVObject* other) const {
    const auto* t = dynamic_cast<const KRVDateAndTime*>(other);
    return t != nullptr && *t == *this;
}

void KRVDateAndTime::dump_on(KRVOStream& os) const {
    if (!m_set) {
        os << "(no date)";
        return;
    }
    os << inq_date_string(0).str() << " " << inq_time_string(1).str();
}

KRVObject* KRVDateAndTime::clone() const {
    return new KRVDateAndTime(*this);
}

void KRVDateAndTime::set_to_now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    m_seconds = now.tv_sec;
    m_nanoseconds = static_cast<int>(now.tv_nsec);
    m_set = true;
}

bool KRVDateAndTime::local_tm(std::tm& out) const {
    if (!m_set) {
        return false;
    }
    auto t = static_cast<std::time_t>(m_seconds);
    // A time that does not fit std::tm, such as a year too large for int, is answered like the
    // null moment.
    return localtime_r(&t, &out) != nullptr;
}

KRVDate KRVDateAndTime::inq_date() const {
    std::tm local{};
    if (!local_tm(local)) {
        return KRVDate(0, 0, 0, 0);
    }
    // std::tm counts months from 0 and years from 1900, so March 2024 arrives as 2 and 124.
    return KRVDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_wday);
}

KRVTime KRVDateAndTime::inq_time() const {
    std::tm local{};
    if (!local_tm(local)) {
        return KRVTime(0, 0, 0);
    }
    return KRVTime(local.tm_hour, local.tm_min, local.tm_sec);
}

KRVString KRVDateAndTime::inq_date_string(int format) const {
    return m_set ? inq_date().inq_date_string(format) : KRVString();
}

KRVString KRVDateAndTime::inq_time_string(int format) const {
    return m_set ? inq_time().inq_time_string(format) : KRVString();
}

bool KRVDateAndTime::operator==(const KRVDateAndTime& o) const {
    return m_set == o.m_set && m_seconds == o.m_seconds && m_nanoseconds == o.m_nanoseconds;
}

bool KRVDateAndTime::operator<(const KRVDateAndTime& o) const {
    // m_set is compared first and false sorts before true, so the null moment precedes even
    // negative seconds.
    return std::make_tuple(m_set, m_seconds, m_nanoseconds) <
           std::make_tuple(o.m_set, o.m_seconds, o.m_nanoseconds);
}

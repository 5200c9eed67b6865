/*
 * Holds a time of day as three separate integers, taken from the local clock, the caller or a
 * stream. Nothing normalises or range-checks them, so comparison, hashing and formatting work on
 * the fields as given.
 */
#include "platform/krvlib/KRVTime.h"

#include <cstdio>
#include <ctime>
#include <functional>
#include <tuple>

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(KRVTime, "KRVObject", -1)

KRVTime::KRVTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct instead of a shared static one, so threads can do this
    // at the same time.
    localtime_r(&now, &local);
    m_hours = local.tm_hour;
    m_minutes = local.tm_min;
    m_seconds = local.tm_sec;
}

KRVTime::KRVTime(int hours, int minutes, int seconds)
    : m_hours(hours), m_minutes(minutes), m_seconds(seconds) {}

KRVTime::KRVTime(KRVIStream& is) : KRVObject(is) {
    is >> m_hours >> m_minutes >> m_seconds;
}

KRVTime::~KRVTime() = default;

void KRVTime::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << m_hours << m_minutes << m_seconds;
}

std::size_t KRVTime::hash() const {
    // Counts seconds from midnight: 14:05:09 gives (14 * 60 + 5) * 60 + 9 = 50709. Unequal fields
    // such as 0:60:00 and 1:00:00 may share a hash.
    return std::hash<long>()((static_cast<long>(m_hours) * 60 + m_minutes) * 60 + m_seconds);
}

bool KRVTime::is_same_as(const KRVObject* other) const {
    const auto* t = dynamic_cast<const KRVTime*>(other);
    return t != nullptr && *t == *this;
}

void KRVTime::dump_on(KRVOStream& os) const {
    os << inq_time_string(1).str();
}

KRVObject* KRVTime::clone() const {
    return new KRVTime(*this);
}

KRVString KRVTime::inq_time_string(int format) const {
    char text[64];
    switch (format) {
        case 0:
            std::snprintf(text, sizeof text, "%02d:%02d", m_hours, m_minutes);
            break;
        case 2: {
            // Hours 0 and 12 both give 0, which is printed as 12; hour 14 gives 2. Adding 12
            // before the second remainder keeps a negative hour from giving a negative result.
            int h12 = ((m_hours % 12) + 12) % 12;
            std::snprintf(text, sizeof text, "%d:%02d %s", h12 == 0 ? 12 : h12, m_minutes,
                          (m_hours % 24) < 12 ? "am" : "pm");
            break;
        }
        case 3:
            std::snprintf(text, sizeof text, "%02d-%02d-%02d", m_hours, m_minutes, m_seconds);
            break;
        default:
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", m_hours, m_minutes, m_seconds);
            break;
    }
    return KRVString(text);
}

bool KRVTime::operator==(const KRVTime& o) const {
    return m_hours == o.m_hours && m_minutes == o.m_minutes && m_seconds == o.m_seconds;
}

bool KRVTime::operator<(const KRVTime& o) const {
    // Compares hours, then minutes, then seconds, with no wrap at midnight: 23:59:59 orders after
    // 00:00:00.
    return std::tie(m_hours, m_minutes, m_seconds) < std::tie(o.m_hours, o.m_minutes, o.m_seconds);
}

/*
 * Keeps a calendar date as plain numbers and tests, compares, hashes and prints it. Numbers off
 * the calendar are accepted, so the weekday calculation and the text forms ask is_valid first.
 * Equality, order and hash use day, month and year, and leave the day of the week out.
 */
#include "platform/krvlib/KRVDate.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <tuple>

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(KRVDate, "KRVObject", -1)

namespace {

const char* const month_names[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

// Checks nothing itself: is_valid tests the ranges before calling it, and the constructor calls it
// only for a valid date.
std::chrono::year_month_day to_ymd(int day, int month, int year) {
    return std::chrono::year_month_day(std::chrono::year(year),
                                       std::chrono::month(static_cast<unsigned>(month)),
                                       std::chrono::day(static_cast<unsigned>(day)));
}

}  // namespace

KRVDate::KRVDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_day = local.tm_mday;
    // localtime_r counts months from 0 and years from 1900, so May 2024 arrives as 4 and 124.
    m_month = local.tm_mon + 1;
    m_year = local.tm_year + 1900;
    m_day_of_week = local.tm_wday;
}

KRVDate::KRVDate(int day, int month, int year, int day_of_week)
    : m_day(day), m_month(month), m_year(year), m_day_of_week(day_of_week) {
    if (is_valid()) {
        // Replaces the weekday passed in: 17 May 2024 gives 5, Friday.
        m_day_of_week = static_cast<int>(
            std::chrono::weekday(std::chrono::sys_days(to_ymd(day, month, year))).c_encoding());
    }
}

KRVDate::KRVDate(KRVIStream& is) : KRVObject(is) {
    is >> m_day >> m_month >> m_year >> m_day_of_week;
}

KRVDate::~KRVDate() = default;

void KRVDate::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << m_day << m_month << m_year << m_day_of_week;
}

std::size_t KRVDate::hash() const {
    // Months stay below 13 and days below 32, so two different valid dates never share a number
    // before hashing; 17 May 2024 gives 842161.
    return std::hash<long>()((static_cast<long>(m_year) * 13 + m_month) * 32 + m_day);
}

bool KRVDate::is_same_as(const KRVObject* other) const {
    const auto* d = dynamic_cast<const KRVDate*>(other);
    return d != nullptr && *d == *this;
}

void KRVDate::dump_on(KRVOStream& os) const {
    os << inq_date_string(0).str();
}

KRVObject* KRVDate::clone() const {
    return new KRVDate(*this);
}

bool KRVDate::is_null() const {
    return m_day == 0 && m_month == 0 && m_year == 0;
}

bool KRVDate::is_valid() const {
    // The ranges come first because chrono's month and day are only sure to hold small unsigned
    // values; ok() then rejects days such as 30 February.
    if (m_month < 1 || m_month > 12 || m_day < 1 || m_day > 31 || m_year < -32767 ||
        m_year > 32767) {
        return false;
    }
    return to_ymd(m_day, m_month, m_year).ok();
}

KRVString KRVDate::inq_date_string(int format) const {
    // Comes before the validity test, which the null date also fails; it would otherwise print as
    // 00/00/0000.
    if (is_null()) {
        return KRVString();
    }
    char text[96];
    if (!is_valid()) {
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", m_day, m_month, m_year);
        return KRVString(text);
    }
    const char* month = month_names[m_month - 1];
    switch (format) {
        case 0:
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", m_year, m_month, m_day);
            break;
        case 1:
            // The remainder of a negative year is negative, so 100 is added: -5 gives 95, while
            // 2024 still gives 24.
            std::snprintf(text, sizeof text, "%02d/%02d/%02d", m_day, m_month,
                          ((m_year % 100) + 100) % 100);
            break;
        case 3:
            std::snprintf(text, sizeof text, "%02d-%.3s-%04d", m_day, month, m_year);
            break;
        default:
            std::snprintf(text, sizeof text, "%d %s %d", m_day, month, m_year);
            break;
    }
    return KRVString(text);
}

bool KRVDate::operator==(const KRVDate& o) const {
    return m_day == o.m_day && m_month == o.m_month && m_year == o.m_year;
}

bool KRVDate::operator<(const KRVDate& o) const {
    // Compares the raw numbers, so invalid dates sort too, and the null date comes before any date
    // with a positive year.
    return std::tie(m_year, m_month, m_day) < std::tie(o.m_year, o.m_month, o.m_day);
}

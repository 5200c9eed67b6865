#pragma once
// KRVDateAndTime: a moment, to the nanosecond, such as a stamp on a cover
// sheet or a file's modification time. Shown as a local date and time.
//
// A default-made KRVDateAndTime is the null moment (is_null), earlier than
// every real one; set_to_now makes it the present.
//
// Stream form: seconds since 1970-01-01 00:00 UTC (a long), then
// nanoseconds (an int; -1 for the null moment).

#include <cstdint>
#include <ctime>

#include "platform/krvlib/KRVDate.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVTime.h"

class KRVDateAndTime : public KRVObject {
  public:
    KRVDateAndTime() = default;
    // seconds since 1970-01-01 00:00 UTC; nanoseconds 0 to 999999999.
    KRVDateAndTime(std::int64_t seconds, int nanoseconds);
    KRVDateAndTime(const KRVDateAndTime&) = default;
    KRVDateAndTime& operator=(const KRVDateAndTime&) = default;
    explicit KRVDateAndTime(KRVIStream& is);
    ~KRVDateAndTime() override;

    KRV_DECLARE_PERSISTENT(KRVDateAndTime)
    void storer(KRVOStream& os) override;
    std::size_t hash() const override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    void set_to_now();
    bool is_null() const { return !m_set; }

    std::int64_t inq_seconds() const { return m_seconds; }
    int inq_nanoseconds() const { return m_nanoseconds; }
    // The local date and time of day; the null date and midnight when null.
    KRVDate inq_date() const;
    KRVTime inq_time() const;
    // The texts of inq_date() and inq_time() (see KRVDate and KRVTime); both
    // are empty when null.
    KRVString inq_date_string(int format) const;
    KRVString inq_time_string(int format) const;

    bool operator==(const KRVDateAndTime& o) const;
    bool operator!=(const KRVDateAndTime& o) const { return !(*this == o); }
    bool operator<(const KRVDateAndTime& o) const;
    bool operator>(const KRVDateAndTime& o) const { return o < *this; }
    bool operator<=(const KRVDateAndTime& o) const { return !(o < *this); }
    bool operator>=(const KRVDateAndTime& o) const { return !(*this < o); }

  private:
    bool local_tm(std::tm& out) const;

    std::int64_t m_seconds = 0;
    int m_nanoseconds = 0;
    bool m_set = false;
};

#pragma once
// KRVTime: a time of day (hours, minutes, seconds) in the local time zone.
//
// Text forms (inq_time_string):
//   0  "14:05"
//   1  "14:05:09"
//   2  "2:05 pm"
//   3  "14-05-09"   safe inside a file name
// Any other format number gives form 1.
//
// Stream form: hours, minutes, seconds (three ints).

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class KRVTime : public KRVObject {
  public:
    // Now.
    KRVTime();
    KRVTime(int hours, int minutes, int seconds);
    KRVTime(const KRVTime&) = default;
    KRVTime& operator=(const KRVTime&) = default;
    explicit KRVTime(KRVIStream& is);
    ~KRVTime() override;

    KRV_DECLARE_PERSISTENT(KRVTime)
    void storer(KRVOStream& os) override;
    std::size_t hash() const override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    int inq_hours() const { return m_hours; }
    int inq_minutes() const { return m_minutes; }
    int inq_seconds() const { return m_seconds; }

    KRVString inq_time_string(int format) const;

    bool operator==(const KRVTime& o) const;
    bool operator!=(const KRVTime& o) const { return !(*this == o); }
    bool operator<(const KRVTime& o) const;
    bool operator>(const KRVTime& o) const { return o < *this; }

  private:
    int m_hours = 0;
    int m_minutes = 0;
    int m_seconds = 0;
};

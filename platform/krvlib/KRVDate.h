#pragma once
// KRVDate: a calendar date (day, month, year) in the local time zone.
//
// A date made from four zeros is the null date: approvals not yet given carry
// it, and every text form of it is empty. Other dates are kept as given; a
// date that is not on the calendar (31 February) is not valid, and its texts
// show its numbers only.
//
// Text forms (inq_date_string):
//   0  "2024-05-17"   sortable, safe inside a file name
//   1  "17/05/24"
//   2  "17 May 2024"
//   3  "17-May-2024"
// Any other format number gives form 2.
//
// Stream form: day, month, year, day of the week (four ints).

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class KRVDate : public KRVObject {
  public:
    // Today.
    KRVDate();
    // The given date; month 1 is January. The day of the week (0 Sunday to 6
    // Saturday) is worked out from the date when it is valid; otherwise the
    // given value is kept.
    KRVDate(int day, int month, int year, int day_of_week);
    KRVDate(const KRVDate&) = default;
    KRVDate& operator=(const KRVDate&) = default;
    explicit KRVDate(KRVIStream& is);
    ~KRVDate() override;

    KRV_DECLARE_PERSISTENT(KRVDate)
    void storer(KRVOStream& os) override;
    std::size_t hash() const override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    int inq_day() const { return m_day; }
    int inq_month() const { return m_month; }
    int inq_year() const { return m_year; }
    int inq_day_of_week() const { return m_day_of_week; }
    bool is_null() const;
    bool is_valid() const;

    KRVString inq_date_string(int format) const;

    bool operator==(const KRVDate& o) const;
    bool operator!=(const KRVDate& o) const { return !(*this == o); }
    // Earlier dates first, by year, then month, then day.
    bool operator<(const KRVDate& o) const;
    bool operator>(const KRVDate& o) const { return o < *this; }

  private:
    int m_day = 0;
    int m_month = 0;
    int m_year = 0;
    int m_day_of_week = 0;
};

// Dates, times and moments: their texts, comparisons and stream forms;
// stamps, the login name and the random numbers.

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVDate.h"
#include "platform/krvlib/KRVDateAndTime.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVIdentity.h"
#include "platform/krvlib/KRVTime.h"
#include "platform/krvlib/Timestamp.h"

namespace {

// Writes obj embedded and with its class header, reads both back.
template <class T>
void round_trip(T& obj, T& embedded_back, std::unique_ptr<T>& header_back) {
    // The reads below must follow the order of these two writes, as both forms share one stream.
    // Callers start embedded_back with a value other than obj's, so a read that changes nothing is
    // noticed. A failing ASSERT leaves only this helper, and the calling test carries on.
    BinOStream os;
    os.insert_without_class_hdr(&obj);
    os.insert_with_class_hdr(&obj);
    KRVIStream is(os.inq_bytes());
    embedded_back = T(is);
    // read_owned_from hands over a new object, which header_back then owns.
    header_back.reset(T::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
}

}  // namespace

TEST(Dates, DateTextsInEachFormat) {
    // The arguments are day, month, year and weekday.
    KRVDate d(7, 5, 2024, 0);
    EXPECT_EQ(d.inq_date_string(0), "2024-05-07");
    EXPECT_EQ(d.inq_date_string(1), "07/05/24");
    EXPECT_EQ(d.inq_date_string(2), "7 May 2024");
    EXPECT_EQ(d.inq_date_string(3), "07-May-2024");
    // An unknown format number falls back to the text of format 2.
    EXPECT_EQ(d.inq_date_string(99), "7 May 2024");
    EXPECT_EQ(d.inq_day_of_week(), 2);  // a Tuesday, whatever was passed

    // All zeros make the null date, which has no text in any format.
    KRVDate null(0, 0, 0, 0);
    EXPECT_TRUE(null.is_null());
    EXPECT_FALSE(null.is_valid());
    for (int format = 0; format < 4; ++format) {
        EXPECT_TRUE(null.inq_date_string(format).is_null());
    }
    // No weekday can be worked out for 31 February, so the 4 passed in stays. The text falls back
    // to the bare numbers, leaving the bad date readable.
    KRVDate impossible(31, 2, 2023, 4);
    EXPECT_FALSE(impossible.is_valid());
    EXPECT_EQ(impossible.inq_day_of_week(), 4);
    EXPECT_EQ(impossible.inq_date_string(2), "31/02/2023");
    EXPECT_TRUE(KRVDate(29, 2, 2024, 0).is_valid());
}

TEST(Dates, DefaultDateAndTimeAreNow) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    KRVDate today;
    // std::tm counts years from 1900 and months from 0, while KRVDate uses calendar numbers.
    EXPECT_EQ(today.inq_year(), local.tm_year + 1900);
    EXPECT_EQ(today.inq_month(), local.tm_mon + 1);
    EXPECT_TRUE(today.is_valid());
    KRVTime time;
    EXPECT_GE(time.inq_hours(), 0);
    EXPECT_LT(time.inq_hours(), 24);
}

TEST(Dates, TimeTextsInEachFormat) {
    struct Case {
        int h, m, s, format;
        const char* expected;
    };
    // In the 12-hour format 14 becomes 2 without a leading zero, hour 0 shows as 12 am and hour 12
    // as 12 pm. The unknown format 7 gives the same form as format 1, with seconds.
    const Case cases[] = {
        {14, 5, 9, 0, "14:05"},    {14, 5, 9, 1, "14:05:09"}, {14, 5, 9, 2, "2:05 pm"},
        {14, 5, 9, 3, "14-05-09"}, {0, 5, 0, 2, "12:05 am"},  {12, 0, 0, 2, "12:00 pm"},
        {9, 30, 0, 7, "09:30:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KRVTime(c.h, c.m, c.s).inq_time_string(c.format), c.expected);
    }
}

TEST(Dates, ComparisonsFollowTheCalendarAndTheClock) {
    // The earlier date has the larger day and month, so this holds only if the year is compared
    // first. The times below do the same with hours against minutes and seconds.
    EXPECT_TRUE(KRVDate(31, 12, 2023, 0) < KRVDate(1, 1, 2024, 0));
    EXPECT_TRUE(KRVDate(2, 3, 2024, 0) > KRVDate(1, 3, 2024, 0));
    // The weekday argument makes no difference to equality.
    EXPECT_EQ(KRVDate(2, 3, 2024, 0), KRVDate(2, 3, 2024, 6));
    EXPECT_TRUE(KRVTime(9, 59, 59) < KRVTime(10, 0, 0));

    // Both moments share the same second, so the second number has to decide.
    KRVDateAndTime earlier(1700000000, 5);
    KRVDateAndTime later(1700000000, 6);
    // Unlike KRVDate and KRVTime, whose defaults are the present, a default KRVDateAndTime is null
    // until set_to_now is called. Null sorts before the set moment below.
    KRVDateAndTime null;
    EXPECT_TRUE(later > earlier);
    EXPECT_FALSE(earlier > later);
    EXPECT_TRUE(null < earlier);
    EXPECT_TRUE(null.is_null());
    EXPECT_TRUE(null.inq_date_string(2).is_null());
    KRVDateAndTime now;
    now.set_to_now();
    EXPECT_TRUE(now > earlier);
    EXPECT_EQ(now.inq_date(), KRVDate());
}

TEST(Dates, MomentsShowAsLocalDateAndTime) {
    std::time_t t = 1700000000;
    std::tm local{};
    // The expected values come from the machine's own time zone, so the test holds wherever it
    // runs; a fixed text would suit one zone only.
    localtime_r(&t, &local);
    KRVDateAndTime moment(t, 0);
    EXPECT_EQ(moment.inq_date(), KRVDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, 0));
    EXPECT_EQ(moment.inq_time(), KRVTime(local.tm_hour, local.tm_min, local.tm_sec));
    EXPECT_EQ(moment.inq_time_string(3), moment.inq_time().inq_time_string(3));
}

TEST(Dates, StreamFormsRoundTrip) {
    KRVDate date(17, 5, 2024, 0);
    KRVDate date_back(0, 0, 0, 0);
    std::unique_ptr<KRVDate> date_hdr;
    round_trip(date, date_back, date_hdr);
    EXPECT_EQ(date_back, date);
    EXPECT_EQ(date_back.inq_day_of_week(), date.inq_day_of_week());
    ASSERT_NE(date_hdr, nullptr);
    EXPECT_EQ(*date_hdr, date);

    KRVDate null(0, 0, 0, 0);
    // This starts as today's date, so it can only become null through the stream.
    KRVDate null_back;
    std::unique_ptr<KRVDate> null_hdr;
    round_trip(null, null_back, null_hdr);
    EXPECT_TRUE(null_back.is_null());

    KRVTime time(23, 59, 58);
    KRVTime time_back(0, 0, 0);
    std::unique_ptr<KRVTime> time_hdr;
    round_trip(time, time_back, time_hdr);
    EXPECT_EQ(time_back, time);
    EXPECT_EQ(*time_hdr, time);

    KRVDateAndTime stamp(1700000000, 123456789);
    KRVDateAndTime stamp_back;
    std::unique_ptr<KRVDateAndTime> stamp_hdr;
    round_trip(stamp, stamp_back, stamp_hdr);
    EXPECT_EQ(stamp_back, stamp);
    EXPECT_EQ(*stamp_hdr, stamp);

    KRVDateAndTime unset;
    KRVDateAndTime unset_back(1, 1);
    std::unique_ptr<KRVDateAndTime> unset_hdr;
    round_trip(unset, unset_back, unset_hdr);
    EXPECT_TRUE(unset_back.is_null());
    EXPECT_TRUE(unset_hdr->is_null());
}

TEST(Dates, TimestampsOnlyGoForwardOnEveryThread) {
    Timestamp start;
    EXPECT_EQ(start.inq_value(), 0u);
    Timestamp a = Timestamp::advance();
    Timestamp b;
    // Assigning to an existing stamp, rather than initialising one, covers assignment as well.
    b = Timestamp::advance();
    EXPECT_TRUE(start < a);
    EXPECT_TRUE(a < b);

    // Each thread fills a vector of its own, so the pushes need no lock. The outer vector has its
    // full size before any thread starts, which keeps the captured references valid.
    std::vector<std::vector<std::uint64_t>> seen(4);
    std::vector<std::thread> threads;
    for (auto& s : seen) {
        threads.emplace_back([&s] {
            for (int i = 0; i < 1000; ++i) {
                s.push_back(Timestamp::advance().inq_value());
            }
        });
    }
    // The vectors may be read only after every thread has finished.
    for (auto& t : threads) {
        t.join();
    }
    // The set drops duplicates, so 4 * 1000 remaining values prove that no two threads got the
    // same stamp. is_sorted alone would accept equal neighbours.
    std::set<std::uint64_t> all;
    for (const auto& s : seen) {
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
        all.insert(s.begin(), s.end());
    }
    EXPECT_EQ(all.size(), 4000u);
    // b was taken before the threads started, so even their smallest value must be larger.
    EXPECT_GT(*all.begin(), b.inq_value());
}

TEST(Dates, LoginNameAndRepeatableRandomNumbers) {
    EXPECT_FALSE(get_user_login_name().is_null());

    krvsrandom(42);
    std::vector<unsigned> first;
    for (int i = 0; i < 5; ++i) {
        first.push_back(krvrandom());
    }
    // Seeding again with the same number must restart the same sequence.
    krvsrandom(42);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(krvrandom(), first[static_cast<std::size_t>(i)]);
    }
    // A generator stuck on one value would pass the loop above, so two draws are compared as well.
    EXPECT_NE(first[0], first[1]);
}

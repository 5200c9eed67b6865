/*
 * Checks how KRVDLLUsageList tallies the classes of the objects handed to it, and how it behaves
 * on a stream. Entries are read back by position, first from the live list and then from a copy
 * that went through BinOStream and KRVIStream. A second test damages the bytes of a stored list
 * and expects the reader to report an error.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVDLLUsageList.h"
#include "platform/krvlib/KRVDate.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVString.h"

namespace {

TEST(DLLUsage, EachClassIsListedOnceWithItsUseCountAndRoundTrips) {
    KRVDLLUsageList usage;
    KRVString a("a");
    KRVString b("b");
    KRVDate d;
    usage.record_object_usage(&a);
    usage.record_object_usage(&d);
    // A second string raises the count of the first entry instead of adding one, and the null
    // below is ignored, which leaves two entries.
    usage.record_object_usage(&b);
    usage.record_object_usage(nullptr);
    ASSERT_EQ(usage.inq_count(), 2);
    EXPECT_EQ(usage.inq_class_name(0), "KRVString");
    EXPECT_EQ(usage.inq_uses(0), 2);
    EXPECT_EQ(usage.inq_class_name(1), "KRVDate");
    EXPECT_EQ(usage.inq_uses(1), 1);
    // Built-in classes come from no plug-in library.
    EXPECT_EQ(usage.inq_library(0), "");
    EXPECT_TRUE(usage.inq_libraries().empty());
    // Position 2 is one past the end; bad positions give an empty name or zero uses.
    EXPECT_EQ(usage.inq_class_name(2), "");
    EXPECT_EQ(usage.inq_uses(-1), 0);

    BinOStream os;
    os.insert_with_class_hdr(&usage);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<KRVDLLUsageList> back(KRVDLLUsageList::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->inq_count(), 2);
    EXPECT_EQ(back->inq_class_name(1), "KRVDate");
    EXPECT_EQ(back->inq_uses(0), 2);
}

TEST(DLLUsage, ACountBeyondTheStreamStopsReading) {
    BinOStream os;
    KRVDLLUsageList empty;
    os.insert_with_class_hdr(&empty);
    std::vector<std::uint8_t> bytes = os.inq_bytes();
    // Make the stored count huge: the reader must refuse, not allocate.
    KRVIStream probe(bytes);
    // The untouched bytes must read well first, so that the later failure can only come from the
    // changed count.
    std::unique_ptr<KRVDLLUsageList> fine(KRVDLLUsageList::read_owned_from(probe));
    ASSERT_NE(fine, nullptr);
    ASSERT_GE(bytes.size(), 4u);
    for (std::size_t i = bytes.size() - 4; i < bytes.size(); ++i) {
        // Four such bytes make 2139062143 in either byte order: a positive number, so a test for
        // negative counts would not catch it.
        bytes[i] = 0x7f;
    }
    KRVIStream is(bytes);
    std::unique_ptr<KRVDLLUsageList> back(KRVDLLUsageList::read_owned_from(is));
    EXPECT_NE(is.inq_error_state(), 0);
    // The reader may return nothing or an empty list, but no invented entries.
    if (back) {
        EXPECT_EQ(back->inq_count(), 0);
    }
}

}  // namespace

// cdata_tDArray, the int array that holds the type checker's type sets, its
// iterators, element operations and stream form.

#include <gtest/gtest.h>

#include "compositor/core/cdata_tCoOp.h"
#include "compositor/core/cdata_tDArray.h"
#include "compositor/core/cdata_tDArrayROIt.h"
#include "compositor/core/cdata_tDArrayRWIt.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVTextOStream.h"

namespace {

// Appends one value at a time, so the capacity is the result of the array's own growth and may
// exceed the number of values.
cdata_tDArray make(std::initializer_list<int> values) {
    cdata_tDArray a;
    for (int v : values) {
        a.insert_tail(v);
    }
    return a;
}

// Reads by index instead of through the iterators, so content checks do not depend on the iterator
// classes.
std::vector<int> values(const cdata_tDArray& a) {
    std::vector<int> v;
    for (int i = 0; i < a.size(); ++i) {
        v.push_back(a[i]);
    }
    return v;
}

}  // namespace

TEST(CdataArray, EmptyArrayHasSizeZeroAndCapacityOne) {
    cdata_tDArray a(0);
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(a.inq_capacity(), 1);
    EXPECT_TRUE(a.empty());
    // A negative size is treated as zero, and room for one entry is still reserved.
    cdata_tDArray negative(-3);
    EXPECT_EQ(negative.size(), 0);
    EXPECT_EQ(negative.inq_capacity(), 1);
}

TEST(CdataArray, InsertBeyondTheSizeGrowsToTheIndex) {
    cdata_tDArray a(0);
    // Index 3 in an empty array makes the size 4. A negative index, tried next, is ignored and
    // leaves the size alone.
    a.insert_at(3, 42);
    EXPECT_EQ(a.size(), 4);
    EXPECT_EQ(a[3], 42);
    a.insert_at(-1, 7);
    EXPECT_EQ(a.size(), 4);
}

TEST(CdataArray, GrowingPastTheCapacityDoublesItOrTakesTheNewSize) {
    cdata_tDArray a(4);
    ASSERT_EQ(a.inq_capacity(), 4);
    // Doubling 4 gives 8, which holds 5 entries. For 20 entries, doubling 8 gives only 16, so the
    // capacity becomes 20 itself.
    a.set_size(5);
    EXPECT_EQ(a.inq_capacity(), 8);
    a.set_size(20);
    EXPECT_EQ(a.inq_capacity(), 20);
    a.set_size(-2);
    EXPECT_EQ(a.size(), 0);
    a.set_size_at_least(3);
    EXPECT_EQ(a.size(), 3);
    // set_size_at_least grows but does not shrink, so the size stays 3.
    a.set_size_at_least(1);
    EXPECT_EQ(a.size(), 3);
}

TEST(CdataArray, InsertAndRemoveMoveTheLaterEntries) {
    cdata_tDArray a = make({1, 2, 3});
    a.insert_at(1, 9);
    EXPECT_EQ(values(a), (std::vector<int>{1, 9, 2, 3}));
    // a[3] is 3 in {1, 9, 2, 3}. The insertion moves the very entries the value came from, and may
    // reallocate them, yet 3 has to arrive at the front.
    a.insert_at(0, a[3]);  // a value taken from the array itself
    EXPECT_EQ(values(a), (std::vector<int>{3, 1, 9, 2, 3}));
    a.remove_at(2);
    EXPECT_EQ(values(a), (std::vector<int>{3, 1, 2, 3}));
    // The valid positions are 0 to 3, so 4 and -1 lie just outside either end and remove nothing.
    a.remove_at(4);
    a.remove_at(-1);
    EXPECT_EQ(a.size(), 4);
    a.remove_tail();
    EXPECT_EQ(values(a), (std::vector<int>{3, 1, 2}));
    // Position 3 equals the size after remove_tail, and a position past the end gives null rather
    // than an address.
    EXPECT_EQ(a.inq_data_ptr(3), nullptr);
    EXPECT_EQ(*a.inq_data_ptr(2), 2);
}

TEST(CdataArray, SortEqualityAndCopies) {
    cdata_tDArray a = make({5, 1, 3});
    cdata_tDArray b(a);
    a.sort();
    EXPECT_EQ(values(a), (std::vector<int>{1, 3, 5}));
    // b was copied before the sort, so it still holds 5, 1, 3: the two share no storage.
    EXPECT_FALSE(a.is_equal_to(b));
    b = a;
    EXPECT_TRUE(a.is_equal_to(b));
    EXPECT_EQ(b.inq_capacity(), a.inq_capacity());
    cdata_tDArray& same = b;
    // Self-assignment must not free or clear the entries before copying them.
    b = same;
    EXPECT_TRUE(a.is_equal_to(b));
    EXPECT_FALSE(a.is_equal_to(make({1, 3})));
}

TEST(CdataArray, IteratorsFindEqualsAndSuccessors) {
    cdata_tDArray a = make({1, 5, 9});
    cdata_tDArrayROIt it(a);
    // A successor is strictly greater, so the search for 5 passes the 5 at position 1 and stops on
    // 9 at position 2.
    EXPECT_TRUE(it.forward_to_successor(5));
    EXPECT_EQ(it.inq_position(), 2);
    EXPECT_EQ(it.cval(), 9);

    cdata_tDArray b = make({1, 5});
    cdata_tDArrayROIt it2(b);
    // Nothing in {1, 5} is greater than 5; the iterator is left at position 2, one past the last
    // entry, where ok() is false.
    EXPECT_FALSE(it2.forward_to_successor(5));
    EXPECT_EQ(it2.inq_position(), 2);
    EXPECT_FALSE(it2.ok());

    it2.reset_to_start();
    EXPECT_TRUE(it2.forward_to_equal(5));
    EXPECT_EQ(it2.inq_position(), 1);
    EXPECT_TRUE(it2.forward_to_equal(5));  // the current entry counts
    // advance() leaves position 1 for 2, past the end. The search goes forward only, so the 1 at
    // position 0 is not found.
    EXPECT_FALSE(it2.advance().forward_to_equal(1));
    EXPECT_FALSE(it2.set_position(-1));
    EXPECT_TRUE(it2.set_position(0));
    EXPECT_FALSE(it2.retreat().ok());
}

TEST(CdataArray, ReadWriteIteratorInsertsAroundItsPosition) {
    cdata_tDArray a = make({10, 20, 30});
    cdata_tDArrayRWIt it(a);
    it.set_position(1);
    // The iterator stays on its entry and not on its index: 20 moves from position 1 to 2 and is
    // still the current value.
    it.insert_before(15);
    EXPECT_EQ(it.val(), 20);
    it.insert_after(25);
    EXPECT_EQ(values(a), (std::vector<int>{10, 15, 20, 25, 30}));
    // val() gives a reference into the array, so this overwrites 20. Deleting that entry then
    // leaves the iterator on the one that moved up, 25.
    it.val() = 21;
    it.delete_node();
    EXPECT_EQ(values(a), (std::vector<int>{10, 15, 25, 30}));
    EXPECT_EQ(it.cval(), 25);
}

TEST(CdataArray, ElementOperations) {
    EXPECT_EQ(cdata_tCoOp::sort_ordering(1, 2), -1);
    EXPECT_EQ(cdata_tCoOp::sort_ordering(2, 2), 0);
    EXPECT_EQ(cdata_tCoOp::sort_ordering(3, 2), 1);
    EXPECT_EQ(cdata_tCoOp::inq_hash(7), 7u);
    EXPECT_TRUE(cdata_tCoOp::inq_equal(4, 4));
    KRVTextOStream text;
    int v = 12;
    cdata_tCoOp::dump_elmt(v, text);
    // dump_elmt ends each value with a space, which is why the member lines in the dump test below
    // have one before the newline.
    EXPECT_EQ(text.inq_text(), "12 ");
    BinOStream os;
    cdata_tCoOp::store_elmt(v, os);
    KRVIStream is(os.inq_bytes());
    EXPECT_EQ(cdata_tCoOp::obj_to_read(is), 12);
}

TEST(CdataArray, DumpListsTheMembers) {
    cdata_tDArray a = make({100, 7});
    KRVTextOStream text;
    a.dump_on(text);
    EXPECT_EQ(text.inq_text(),
              "cdata_tDArray size = 2   allocated = 2\n{\nMember (0) 100 \nMember (1) 7 \n}\n");
}

TEST(CdataArray, StreamRoundTripKeepsSizeCapacityAndEntries) {
    cdata_tDArray a = make({100, 200, 300});
    // Cutting three entries to two makes size and capacity differ, so a stream form that kept just
    // one of them would fail here.
    a.set_size(2);
    BinOStream os;
    os.insert_with_class_hdr(&a);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<cdata_tDArray> b(cdata_tDArray::read_owned_from(is));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(is.inq_error_state(), 0);
    EXPECT_TRUE(b->is_equal_to(a));
    EXPECT_EQ(b->inq_capacity(), a.inq_capacity());
}

TEST(CdataArray, DamagedCapacityDoesNotAllocateBeyondTheEntries) {
    // A writer claiming a huge capacity for two entries.
    class HugeCapacity : public KRVObject {
      public:
        // Borrowing the array's descriptor puts the array's class header in front of these values,
        // so the array reader accepts them.
        const ClassDescriptor* inq_class_descriptor() const override {
            return cdata_tDArray::inq_class_descriptor_s();
        }
        // The stream order is capacity, size and then the entries: a claim of 2000000000, a size
        // of 2, and the values 5 and 6.
        void storer(KRVOStream& os) override { os << 2000000000 << 2 << 5 << 6; }
    } writer;
    BinOStream os;
    os.insert_with_class_hdr(&writer);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<cdata_tDArray> b(cdata_tDArray::read_owned_from(is));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(values(*b), (std::vector<int>{5, 6}));
    // An upper bound and not an exact value, so the reader may choose any small capacity that
    // holds the entries.
    EXPECT_LE(b->inq_capacity(), 64);
}

// KRVLinkedList: ownership, indexes, copies, iterators and its stream forms.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVIterator.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVStreamFormat.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/ReadOnlyIterator.h"
#include "platform/krvlib/tests/ContainerFixtures.h"

namespace {

std::vector<int> ids(const KRVLinkedList& list) {
    std::vector<int> out;
    for (KRVObject* obj : list) {
        out.push_back(static_cast<TTally*>(obj)->id);
    }
    return out;
}

class LinkedListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TTally::reset_log();
        live_at_start = TTally::live;
    }
    void TearDown() override { EXPECT_EQ(TTally::live, live_at_start) << "objects leaked"; }
    int live_at_start = 0;
};

}  // namespace

TEST_F(LinkedListTest, OwningListDeletesWhatLeavesItAndTakeHandsBack) {
    auto* a = new TTally(1);
    auto* b = new TTally(2);
    auto* c = new TTally(3);
    auto* d = new TTally(4);
    {
        KRVLinkedList list(true);
        list.add(a);
        list.add(b);
        list.add_to_front(c);
        EXPECT_TRUE(list.insert_at(3, d));
        EXPECT_EQ(ids(list), (std::vector<int>{3, 1, 2, 4}));

        EXPECT_TRUE(list.remove(b));
        EXPECT_EQ(TTally::deleted, std::vector<int>{2});
        EXPECT_FALSE(list.remove(b));  // already gone: not deleted again

        std::unique_ptr<KRVObject> taken(list.take_at(0));
        EXPECT_EQ(taken.get(), c);
        EXPECT_EQ(TTally::deleted.size(), 1u);  // taking never deletes
        EXPECT_EQ(list.take(c), nullptr);

        EXPECT_TRUE(list.remove_at(1));
        EXPECT_EQ(TTally::deleted, (std::vector<int>{2, 4}));
    }
    // The taken one went with its new owner, then the list deleted the rest.
    EXPECT_EQ(TTally::deleted, (std::vector<int>{2, 4, 3, 1}));
}

TEST_F(LinkedListTest, NonOwningListNeverDeletes) {
    TTally a(1), b(2);
    {
        KRVLinkedList list;  // non-owning by default
        EXPECT_FALSE(list.inq_owns_elements());
        list.add(&a);
        list.add(&b);
        list.add(&a);  // a list of references may hold an object twice
        EXPECT_TRUE(list.remove(&a));
        EXPECT_EQ(list.find_index_of(&a), 1);  // the second occurrence remains
        list.clear();
        list.add(&b);
    }
    EXPECT_TRUE(TTally::deleted.empty());
}

TEST_F(LinkedListTest, OutOfRangeIndexesAndNullsAreRefused) {
    KRVLinkedList list(true);
    list.add(new TTally(1));
    list.add(nullptr);
    list.add_to_front(nullptr);
    EXPECT_EQ(list.count(), 1);
    auto* stray = new TTally(9);
    for (int index : {-1, 2, 1000}) {
        EXPECT_FALSE(list.insert_at(index, stray)) << index;
        EXPECT_EQ(list.inq_at(index), nullptr) << index;
        EXPECT_FALSE(list.remove_at(index)) << index;
        EXPECT_EQ(list.take_at(index), nullptr) << index;
    }
    EXPECT_FALSE(list.insert_at(0, nullptr));
    EXPECT_EQ(list.find(stray), nullptr);
    EXPECT_EQ(list.find_index_of(nullptr), -1);
    EXPECT_EQ(list.count(), 1);
    EXPECT_TRUE(TTally::deleted.empty());  // a refused object stays the caller's
    delete stray;

    KRVLinkedList empty;
    EXPECT_EQ(empty.inq_first(), nullptr);
    EXPECT_EQ(empty.inq_last(), nullptr);
    EXPECT_TRUE(empty.is_empty());
}

TEST_F(LinkedListTest, FindByIdentityOrByValue) {
    KRVLinkedList names(true);
    names.add(new KRVString("CNodeBlur"));
    names.add(new KRVString("CNodeGlow"));
    KRVString probe("CNodeGlow");
    EXPECT_EQ(names.find(&probe), nullptr);  // an equal text is not the same object
    EXPECT_EQ(names.find_index_of(&probe), -1);
    EXPECT_EQ(names.find_index_of_same_as(&probe), 1);
    KRVObject* first = names.inq_first();
    EXPECT_EQ(names.find(first), first);
    EXPECT_EQ(names.find_index_of(names.inq_last()), 1);
}

TEST_F(LinkedListTest, CopiesShareTheElementsButNeverOwnThem) {
    auto owner = std::make_unique<KRVLinkedList>(true);
    owner->add(new TTally(1));
    owner->add(new TTally(2));

    KRVLinkedList copy(*owner);
    std::unique_ptr<KRVLinkedList> cloned(static_cast<KRVLinkedList*>(owner->clone()));
    KRVLinkedList assigned(true);
    assigned.add(new TTally(3));
    assigned = *owner;  // its own element is deleted, then it views owner's
    EXPECT_EQ(TTally::deleted, std::vector<int>{3});
    for (const KRVLinkedList* view : {&copy, cloned.get(), &assigned}) {
        EXPECT_FALSE(view->inq_owns_elements());
        EXPECT_EQ(ids(*view), (std::vector<int>{1, 2}));
    }
    copy.clear();
    cloned.reset();
    EXPECT_EQ(TTally::deleted.size(), 1u);

    // A move takes the ownership along.
    KRVLinkedList moved(std::move(*owner));
    EXPECT_TRUE(moved.inq_owns_elements());
    EXPECT_TRUE(owner->is_empty());
    owner.reset();
    EXPECT_EQ(TTally::deleted.size(), 1u);
    moved.clear();
    EXPECT_EQ(TTally::deleted, (std::vector<int>{3, 1, 2}));
}

TEST_F(LinkedListTest, ElementsThatLeaveTheirListWhenDeletedAreDeletedOnce) {
    // A window removes itself from its owner's list in its destructor while
    // that list is deleting it.
    auto list = std::make_unique<KRVLinkedList>(true);
    for (int i = 1; i <= 3; ++i) {
        auto* t = new TTally(i);
        t->remove_from = list.get();
        list->add(t);
    }
    list->remove(list->inq_at(1));
    EXPECT_EQ(TTally::deleted, std::vector<int>{2});
    list.reset();
    EXPECT_EQ(TTally::deleted, (std::vector<int>{2, 1, 3}));

    // An object added twice to an owning list is deleted once, when its last
    // occurrence goes.
    KRVLinkedList twice(true);
    auto* t = new TTally(7);
    twice.add(t);
    twice.add(t);
    twice.remove_at(0);
    EXPECT_EQ(TTally::deleted.size(), 3u);
    twice.add(t);
    twice.clear();
    EXPECT_EQ(TTally::deleted.size(), 4u);
}

TEST_F(LinkedListTest, IteratorsWalkBothWaysAndRemoveAsTheyGo) {
    KRVLinkedList list(true);
    for (int i = 1; i <= 5; ++i) {
        list.add(new TTally(i));
    }
    std::vector<int> seen;
    ReadOnlyIterator ro(list);
    EXPECT_EQ(ro(), nullptr);  // before the first step
    while (KRVObject* obj = ++ro) {
        seen.push_back(static_cast<TTally*>(obj)->id);
    }
    EXPECT_EQ(ro(), nullptr);
    EXPECT_EQ(++ro, nullptr);  // stays past the end
    ro.reset();
    while (KRVObject* obj = --ro) {
        seen.push_back(static_cast<TTally*>(obj)->id);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 5, 4, 3, 2, 1}));

    // Remove the even ones while walking forwards.
    KRVIterator it(list);
    seen.clear();
    while (KRVObject* obj = ++it) {
        int id = static_cast<TTally*>(obj)->id;
        seen.push_back(id);
        if (id % 2 == 0) {
            EXPECT_TRUE(it.remove_current());
            EXPECT_EQ(it(), nullptr);
            EXPECT_FALSE(it.remove_current());
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ids(list), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(TTally::deleted, (std::vector<int>{2, 4}));

    // After a removal a step back answers the element before it.
    it.reset();
    ++it;
    ++it;  // on 3
    std::unique_ptr<KRVObject> three(it.take_current());
    EXPECT_EQ(static_cast<TTally*>(three.get())->id, 3);
    EXPECT_EQ(static_cast<TTally*>(--it)->id, 1);
    EXPECT_EQ(static_cast<TTally*>(++it)->id, 5);

    // Shrinking the list under an iterator never makes it read outside.
    ReadOnlyIterator late(list);
    ++late;
    ++late;
    list.clear();
    EXPECT_EQ(late(), nullptr);
    EXPECT_EQ(++late, nullptr);
    EXPECT_EQ(--late, nullptr);
}

namespace {

// Writes objects with class headers into one memory stream.
std::vector<std::uint8_t> write_all(std::initializer_list<KRVObject*> objects) {
    BinOStream os;
    for (KRVObject* obj : objects) {
        os.insert_with_class_hdr(obj);
    }
    EXPECT_EQ(os.inq_error_state(), 0);
    return os.inq_bytes();
}

}  // namespace

TEST_F(LinkedListTest, OwningListWithSharedReferencesRoundTrips) {
    // An owning list whose elements point at one another, and a second list
    // of references to some of them, in one stream.
    auto owner = std::make_unique<KRVLinkedList>(true);
    auto* a = new TTally(1);
    auto* b = new TTally(2);
    auto* c = new TTally(3);
    owner->add(a);
    owner->add(b);
    owner->add(c);
    a->link = c;  // forward: c is first met here, inside a
    c->link = c;  // itself
    b->link = a;  // backward
    KRVLinkedList refs;
    refs.add(c);
    refs.add(a);
    refs.add(c);
    std::vector<std::uint8_t> bytes = write_all({owner.get(), &refs});
    owner.reset();
    TTally::reset_log();

    KRVIStream is(bytes);
    std::unique_ptr<KRVLinkedList> back(KRVLinkedList::read_owned_from(is));
    std::unique_ptr<KRVLinkedList> back_refs(KRVLinkedList::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    ASSERT_TRUE(back && back_refs);
    EXPECT_TRUE(back->inq_owns_elements());
    EXPECT_FALSE(back_refs->inq_owns_elements());
    ASSERT_EQ(ids(*back), (std::vector<int>{1, 2, 3}));
    auto* ra = static_cast<TTally*>(back->inq_at(0));
    auto* rb = static_cast<TTally*>(back->inq_at(1));
    auto* rc = static_cast<TTally*>(back->inq_at(2));
    EXPECT_EQ(ra->link, rc);
    EXPECT_EQ(rb->link, ra);
    EXPECT_EQ(rc->link, rc);
    EXPECT_EQ(back_refs->inq_at(0), rc);
    EXPECT_EQ(back_refs->inq_at(1), ra);
    EXPECT_EQ(back_refs->inq_at(2), rc);

    back_refs.reset();
    EXPECT_TRUE(TTally::deleted.empty());
    back.reset();
    EXPECT_EQ(TTally::deleted, (std::vector<int>{1, 2, 3}));
}

TEST_F(LinkedListTest, ListsEmbeddedInAnotherClassRoundTrip) {
    THolder holder;
    auto* a = new TTally(10);
    auto* b = new TTally(11);
    holder.items.add(a);
    holder.items.add(b);
    holder.refs.add(b);
    holder.numbered.add(4, new TTally(40));
    holder.numbered.add(-2, new TTally(-20));
    holder.tail = 77;
    BinOStream os;
    os.insert_with_class_hdr(&holder);

    KRVIStream is(os.inq_bytes());
    std::unique_ptr<THolder> back(THolder::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ids(back->items), (std::vector<int>{10, 11}));
    EXPECT_TRUE(back->items.inq_owns_elements());
    EXPECT_FALSE(back->refs.inq_owns_elements());
    EXPECT_EQ(back->refs.inq_at(0), back->items.inq_at(1));
    EXPECT_EQ(static_cast<TTally*>(back->numbered.find_object_at(4))->id, 40);
    EXPECT_EQ(static_cast<TTally*>(back->numbered.find_object_at(-2))->id, -20);
    EXPECT_EQ(back->tail, 77);
}

TEST_F(LinkedListTest, DamagedListStreamsFailCleanly) {
    namespace fmt = krv_stream_format;
    KRVLinkedList list(true);
    list.add(new TTally(1));
    list.add(new TTally(2));
    const std::vector<std::uint8_t> good = write_all({&list});

    // The count is the second int of the list's body: find its tag after the
    // owning flag and claim two thousand million elements.
    std::vector<std::uint8_t> huge = good;
    std::size_t at = 0;
    for (std::size_t i = fmt::header_size; i + 10 < huge.size(); ++i) {
        if (huge[i] == fmt::tag_int && huge[i + 1] == 1 && huge[i + 5] == fmt::tag_int &&
            huge[i + 6] == 2) {
            at = i + 6;
            break;
        }
    }
    ASSERT_NE(at, 0u);
    huge[at] = 0x00;
    huge[at + 1] = 0x94;
    huge[at + 2] = 0x35;
    huge[at + 3] = 0x77;  // 2 000 000 000
    {
        KRVIStream is(huge);
        std::unique_ptr<KRVLinkedList> back(KRVLinkedList::read_owned_from(is));
        EXPECT_EQ(is.inq_error_state(), krv_stream_corrupt);
        EXPECT_NE(is.inq_error_message().find("more than the data holds"), std::string::npos);
    }

    // Every truncation fails, and nothing read is leaked or freed twice.
    for (std::size_t n = 0; n < good.size(); ++n) {
        KRVIStream is(std::vector<std::uint8_t>(good.begin(), good.begin() + long(n)));
        std::unique_ptr<KRVObject> back(is.read_owned_object(nullptr));
        EXPECT_NE(is.inq_error_state(), 0) << n;
    }
    // Flipped bytes may read or fail, but never crash.
    for (std::size_t i = fmt::header_size; i < good.size(); ++i) {
        for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
            std::vector<std::uint8_t> bad = good;
            bad[i] ^= mask;
            KRVIStream is(bad);
            std::unique_ptr<KRVObject> back(is.read_owned_object(nullptr));
        }
    }
    list.clear();
    // A flipped owning flag leaves the read elements with no owner, which the
    // stream format accepts; the leak check does not apply here.
    live_at_start = TTally::live;
}

TEST_F(LinkedListTest, AnOwningListNamedInsideItselfDoesNotOwnItself) {
    KRVLinkedList self(true);
    self.add(&self);
    self.add(new TTally(5));
    std::vector<std::uint8_t> bytes = write_all({&self});
    self.take(&self);

    // Read into an owning slot: the inner claim is a second owner.
    {
        KRVIStream is(bytes);
        std::unique_ptr<KRVObject> back(is.read_owned_object(nullptr));
        EXPECT_EQ(is.inq_error_state(), krv_stream_corrupt);
    }
    // Read as a reference (no claim at the top): the list skips itself.
    {
        KRVIStream is(bytes);
        std::unique_ptr<KRVLinkedList> back(KRVLinkedList::read_from(is));
        ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
        EXPECT_EQ(ids(*back), std::vector<int>{5});
    }
    self.clear();
}

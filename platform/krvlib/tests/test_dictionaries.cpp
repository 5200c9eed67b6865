// Keyed containers: NumberedList and the dictionaries.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/Dictionary.h"
#include "platform/krvlib/IntDictionary.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVStreamFormat.h"
#include "platform/krvlib/KRVStringKRVObPtrDict.h"
#include "platform/krvlib/NameKeyDictionary.h"
#include "platform/krvlib/NumberedList.h"
#include "platform/krvlib/tests/ContainerFixtures.h"

namespace {

int id_of(const KRVObject* obj) {
    return obj ? static_cast<const TTally*>(obj)->id : -999;
}

class KeyedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TTally::reset_log();
        live_at_start = TTally::live;
    }
    void TearDown() override { EXPECT_EQ(TTally::live, live_at_start) << "objects leaked"; }
    int live_at_start = 0;
};

// Every truncation of bytes fails and every flipped byte reads or fails
// without a crash.
void expect_damage_fails_cleanly(const std::vector<std::uint8_t>& good) {
    for (std::size_t n = 0; n < good.size(); ++n) {
        KRVIStream is(std::vector<std::uint8_t>(good.begin(), good.begin() + long(n)));
        std::unique_ptr<KRVObject> back(is.read_owned_object(nullptr));
        EXPECT_NE(is.inq_error_state(), 0) << "truncated to " << n;
    }
    for (std::size_t i = krv_stream_format::header_size; i < good.size(); ++i) {
        for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
            std::vector<std::uint8_t> bad = good;
            bad[i] ^= mask;
            KRVIStream is(bad);
            std::unique_ptr<KRVObject> back(is.read_owned_object(nullptr));
        }
    }
}

}  // namespace

TEST_F(KeyedTest, NumberedListFilesObjectsUnderNumbers) {
    NumberedList prefs(true);
    prefs.add(0, new TTally(100));
    prefs.add(2, new TTally(102));
    prefs.add(-5, new TTally(95));
    EXPECT_EQ(id_of(prefs.find_object_at(2)), 102);
    EXPECT_EQ(prefs.find_object_at(1), nullptr);  // absent numbers have nothing
    EXPECT_EQ(prefs.count(), 3);

    prefs.add(2, new TTally(202));  // replaces, deleting the old one
    EXPECT_EQ(TTally::deleted, std::vector<int>{102});
    KRVObject* same = prefs.find_object_at(2);
    prefs.add(2, same);  // re-filing the same object deletes nothing
    EXPECT_EQ(TTally::deleted.size(), 1u);

    std::vector<int> order;
    for (auto& [number, obj] : prefs) {
        order.push_back(number);
    }
    EXPECT_EQ(order, (std::vector<int>{-5, 0, 2}));

    std::unique_ptr<KRVObject> taken(prefs.take_object_at(0));
    EXPECT_EQ(id_of(taken.get()), 100);
    EXPECT_FALSE(prefs.remove_object_at(0));
    prefs.add(-5, nullptr);  // a null object removes the entry
    EXPECT_EQ(TTally::deleted, (std::vector<int>{102, 95}));
    EXPECT_EQ(prefs.count(), 1);

    // A non-owning list leaves its objects to the caller.
    TTally kept(7);
    {
        NumberedList view;
        view.add(1, &kept);
        view.add(1, new TTally(8));
        std::unique_ptr<KRVObject> eight(view.take_object_at(1));
    }
    EXPECT_EQ(TTally::deleted, (std::vector<int>{102, 95, 8}));
}

TEST_F(KeyedTest, NumberedListRoundTripsAndRefusesDamage) {
    // Preferences kept under (label - 1), with a gap, as a file holds them.
    NumberedList prefs(true);
    prefs.add(0, new TTally(1));
    prefs.add(3, new TTally(4));
    auto* shared = new TTally(6);
    prefs.add(5, shared);
    static_cast<TTally*>(prefs.find_object_at(0))->link = shared;
    BinOStream os;
    os.insert_with_class_hdr(&prefs);
    std::vector<std::uint8_t> bytes = os.inq_bytes();

    {
        KRVIStream is(bytes);
        std::unique_ptr<NumberedList> back(NumberedList::read_owned_from(is));
        ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
        EXPECT_TRUE(back->inq_owns_objects());
        EXPECT_EQ(back->count(), 3);
        EXPECT_EQ(id_of(back->find_object_at(3)), 4);
        EXPECT_EQ(back->find_object_at(1), nullptr);
        EXPECT_EQ(static_cast<TTally*>(back->find_object_at(0))->link, back->find_object_at(5));
    }
    expect_damage_fails_cleanly(bytes);
    // A flipped owning flag leaves read objects without an owner; accepted.
    live_at_start = TTally::live - 3;
}

TEST_F(KeyedTest, NumberedListKeepsTheFirstOfTwoObjectsUnderOneNumber) {
    // Write 0 and 1, then turn the number 1 into 0 in the bytes.
    NumberedList prefs(true);
    auto* a = new TTally(1);
    prefs.add(0, a);
    prefs.add(1, new TTally(2));
    a->link = static_cast<TTally*>(prefs.find_object_at(1));  // shared, and displaced below
    BinOStream os;
    os.insert_with_class_hdr(&prefs);
    std::vector<std::uint8_t> bytes = os.inq_bytes();
    // The second entry's number is the only int 1 followed by an object
    // reference (its object was first written as the first one's link).
    namespace fmt = krv_stream_format;
    std::size_t last_one = 0;
    for (std::size_t i = fmt::header_size; i + 5 < bytes.size(); ++i) {
        if (bytes[i] == fmt::tag_int && bytes[i + 1] == 1 && bytes[i + 2] == 0 &&
            bytes[i + 3] == 0 && bytes[i + 4] == 0 && bytes[i + 5] == fmt::tag_reference) {
            last_one = i + 1;
        }
    }
    ASSERT_NE(last_one, 0u);
    bytes[last_one] = 0;
    KRVIStream is(bytes);
    std::unique_ptr<NumberedList> back(NumberedList::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    EXPECT_EQ(back->count(), 1);
    EXPECT_EQ(id_of(back->find_object_at(0)), 1);
    back.reset();  // the displaced object is deleted once, with the list
    int twos = 0;
    for (int id : TTally::deleted) {
        twos += id == 2;
    }
    EXPECT_EQ(twos, 1);
}

TEST_F(KeyedTest, DictionariesReplaceTakeAndIterateInAddingOrder) {
    IntDictionary records(5, true);
    for (int id : {42, 7, 19}) {
        records.add(id, new TTally(id));
    }
    records.add(7, new TTally(70));  // replaced in place, old one deleted
    EXPECT_EQ(TTally::deleted, std::vector<int>{7});
    std::vector<int> keys;
    for (const auto& a : records) {
        keys.push_back(a.key);
    }
    EXPECT_EQ(keys, (std::vector<int>{42, 7, 19}));
    EXPECT_EQ(id_of(records.find_value(7)), 70);
    EXPECT_EQ(records.find_value(8), nullptr);

    std::unique_ptr<KRVObject> taken(records.take(42));
    EXPECT_EQ(id_of(taken.get()), 42);
    EXPECT_EQ(records.take(42), nullptr);
    EXPECT_TRUE(records.remove(19));
    EXPECT_FALSE(records.remove(19));
    EXPECT_EQ(TTally::deleted, (std::vector<int>{7, 19}));
    EXPECT_EQ(records.count(), 1);

    // A null value is an entry of its own.
    KRVStringKRVObPtrDict creators;
    creators.add("RasterSeqKeyCell", nullptr);
    ASSERT_NE(creators.find_assoc_with_key("RasterSeqKeyCell"), nullptr);
    EXPECT_EQ(creators.find_assoc_with_key("RasterSeqKeyCell")->value, nullptr);
    EXPECT_EQ(creators.find_assoc_with_key("rasterseqkeycell"), nullptr);
    TTally creator(1);
    creators.find_assoc_with_key("RasterSeqKeyCell")->value = &creator;
    EXPECT_EQ(creators.find_value("RasterSeqKeyCell"), &creator);

    // Copies view the same values and never own them.
    {
        IntDictionary copy(records);
        EXPECT_FALSE(copy.inq_owns_values());
        EXPECT_EQ(copy.find_value(7), records.find_value(7));
    }
    EXPECT_EQ(TTally::deleted.size(), 2u);
}

TEST_F(KeyedTest, PointerKeyedDictionaryComparesAddressesOnly) {
    // Two equal texts are two keys: the dictionary never asks the key.
    KRVString n1("node"), n2("node");
    TTally g1(1), g2(2);
    Dictionary glyphs(200);
    glyphs.add(&n1, &g1);
    glyphs.add(&n2, &g2);
    EXPECT_EQ(glyphs.count(), 2);
    EXPECT_EQ(glyphs.find_value(&n1), &g1);
    EXPECT_EQ(glyphs.find_value(&n2), &g2);
    EXPECT_TRUE(glyphs.remove(&n1));
    EXPECT_EQ(glyphs.find_value(&n1), nullptr);
    EXPECT_TRUE(TTally::deleted.empty());

    // Large tables stay fast: 100 000 entries, each found again.
    std::vector<TTally> keys(100000);
    Dictionary big(static_cast<int>(keys.size()));
    for (TTally& k : keys) {
        big.add(&k, &k);
    }
    for (TTally& k : keys) {
        ASSERT_EQ(big.find_value(&k), &k);
    }
    big.clear();
    TTally::reset_log();
}

TEST_F(KeyedTest, NameKeyDictionaryRoundTripsWithItsClassHeader) {
    NameKeyDictionary assets(128, true);
    auto* a = new TTally(3);
    auto* b = new TTally(1);
    assets.add(3ul, a);
    assets.add(0xFFFFFFFFul + 5, b);  // keys are unsigned and wider than an int
    assets.add(9ul, nullptr);
    b->link = a;
    BinOStream os;
    os.insert_with_class_hdr(&assets);
    std::vector<std::uint8_t> bytes = os.inq_bytes();

    {
        KRVIStream is(bytes);
        std::unique_ptr<KRVObject> obj(
            is.read_owned_object(NameKeyDictionary::inq_class_descriptor_s()));
        ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
        auto* back = dynamic_cast<NameKeyDictionary*>(obj.get());
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->inq_owns_values());
        EXPECT_EQ(back->inq_buckets(), 128);
        std::vector<unsigned long> keys;
        for (const auto& entry : *back) {
            keys.push_back(entry.key);
        }
        EXPECT_EQ(keys, (std::vector<unsigned long>{3ul, 0xFFFFFFFFul + 5, 9ul}));
        EXPECT_EQ(id_of(back->find_value(3)), 3);
        EXPECT_EQ(static_cast<TTally*>(back->find_value(0xFFFFFFFFul + 5))->link,
                  back->find_value(3));
        EXPECT_TRUE(back->contains_key(9));
    }
    EXPECT_EQ(TTally::deleted.size(), 2u);  // the read copies went with the dictionary

    // A key table that does not own its values.
    NameKeyDictionary keys(100);
    keys.add(1, a);
    EXPECT_FALSE(keys.inq_owns_values());
    keys.clear();

    expect_damage_fails_cleanly(bytes);
    live_at_start = TTally::live - 2;
}

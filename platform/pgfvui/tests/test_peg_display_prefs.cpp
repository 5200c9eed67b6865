// PegDisplayPrefs: typed pegging values with and without letters, the text
// of a value, equality and the stream form, damaged streams included.
#include <gtest/gtest.h>

#include <memory>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/pgfvui/PegDisplayPrefs.h"

namespace {

// Checks the preferences as a two-way converter and as a stored value. Typed text becomes a number
// from 0 to 9, with a single letter standing for a whole number counted from A when letters are
// on, and numbers turn back into text by the same rule. The stream tests then cover a full round
// trip and reads of bare fields that must fail as a whole.
TEST(PegDisplayPrefs, TypedPeggingValues) {
    const PegDisplayPrefs letters(true, krv_unit_inches);
    const PegDisplayPrefs numbers(false, krv_unit_inches);
    // C is two past A and gives 2, while K would be 10 and falls outside 0 to 9. Plain numbers
    // stay valid with letters on, surrounding blanks are ignored, but trailing text is refused,
    // and 1e400 is too large for a double.
    const struct {
        const char* text;
        const PegDisplayPrefs* prefs;
        bool ok;
        double value;
    } cases[] = {
        {"C", &letters, true, 2.0},   {"c", &letters, true, 2.0},     {"A", &letters, true, 0.0},
        {"J", &letters, true, 9.0},   {"K", &letters, false, 0},      {"C", &numbers, false, 0},
        {"2.5", &numbers, true, 2.5}, {" 2.5 ", &numbers, true, 2.5}, {"2.5", &letters, true, 2.5},
        {"abc", &numbers, false, 0},  {"abc", &letters, false, 0},    {"", &numbers, false, 0},
        {"   ", &letters, false, 0},  {"9.5", &numbers, false, 0},    {"-0.5", &numbers, false, 0},
        {"2.5x", &numbers, false, 0}, {"nan", &numbers, false, 0},    {"1e400", &numbers, false, 0},
    };
    for (const auto& c : cases) {
        // -7 lies outside the valid range, so finding it afterwards proves that a refused text
        // leaves the output untouched.
        double v = -7;
        EXPECT_EQ(c.prefs->string_to_pegging_val(c.text, &v), c.ok)
            << '"' << c.text << "\" letters " << c.prefs->inq_use_peg_letters();
        EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -7) << '"' << c.text << '"';
    }
}

TEST(PegDisplayPrefs, ValuesShowAsLettersOnlyWhenWholeAndLettersAreOn) {
    const PegDisplayPrefs letters(true, krv_unit_inches);
    const PegDisplayPrefs numbers(false, krv_unit_inches);
    const char* expected[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    for (int i = 0; i <= 9; ++i) {
        EXPECT_EQ(letters.pegging_val_to_string(i), KRVString(expected[i]));
        double back = -1;
        ASSERT_TRUE(letters.string_to_pegging_val(letters.pegging_val_to_string(i), &back));
        EXPECT_EQ(back, i);
    }
    // 2.5 lies between two letters, so it falls back to two decimals even with letters on.
    EXPECT_EQ(letters.pegging_val_to_string(2.5), KRVString("2.50"));
    EXPECT_EQ(numbers.pegging_val_to_string(2.0), KRVString("2.00"));
}

TEST(PegDisplayPrefs, EqualityAndUnits) {
    PegDisplayPrefs a(true, krv_unit_centimeters);
    PegDisplayPrefs b(true, krv_unit_centimeters);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.is_same_as(&b));
    b.set_use_peg_letters(false);
    EXPECT_TRUE(a != b);
    // Put back so that the unit is the one difference left in the next comparison.
    b.set_use_peg_letters(true);
    EXPECT_TRUE(b.set_unit(krv_unit_millimeters));
    EXPECT_FALSE(a == b);
    // A refused unit leaves the earlier one in place, whereas the constructor below replaces a bad
    // unit with inches.
    EXPECT_FALSE(b.set_unit(99));
    EXPECT_EQ(b.inq_unit(), krv_unit_millimeters);
    EXPECT_EQ(PegDisplayPrefs(false, 0).inq_unit(), krv_unit_inches);  // not a unit
    std::unique_ptr<KRVObject> copy(a.clone());
    EXPECT_TRUE(a.is_same_as(copy.get()));
}

TEST(PegDisplayPrefs, StreamRoundTripAndDamagedStreams) {
    PegDisplayPrefs prefs(true, krv_unit_millimeters);
    BinOStream os;
    // This form carries a class header, which read_owned_from expects; the damaged cases below
    // write bare fields for the stream constructor.
    os.insert_with_class_hdr(&prefs);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<PegDisplayPrefs> back(PegDisplayPrefs::read_owned_from(is));
    ASSERT_NE(back, nullptr) << is.inq_error_message();
    EXPECT_EQ(is.inq_error_state(), 0);
    EXPECT_TRUE(*back == prefs);
    EXPECT_FALSE(back->inq_read_failed());

    const struct {
        const char* what;
        int letters, unit;
        bool truncated;
    } damaged[] = {
        {"a unit that is not one", 1, 42, false},
        {"a flag that is not one", 5, krv_unit_inches, false},
        {"cut short", 1, krv_unit_inches, true},
    };
    for (const auto& d : damaged) {
        // The fields go in reading order, flag then unit; the case cut short ends after the flag.
        BinOStream fields;
        fields << d.letters;
        if (!d.truncated) {
            fields << d.unit;
        }
        KRVIStream in(fields.inq_bytes());
        PegDisplayPrefs read(in);
        EXPECT_TRUE(read.inq_read_failed()) << d.what;
        // A failed read must equal a default-built object, so no unit of 42 or flag of 5 stays
        // behind.
        EXPECT_TRUE(read == PegDisplayPrefs()) << d.what;
    }
}

}  // namespace

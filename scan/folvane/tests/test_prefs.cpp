// Folvane's preference streams of every version, damaged streams, and what
// the Save button shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "scan/folvane/FVPrefs.h"

namespace {

// The KRVPrefs part, then ints, then (optionally) pegging preferences, as a
// program of that system version wrote them.
std::vector<std::uint8_t> stream_of(int version, const std::vector<int>& ints,
                                    const PegDisplayPrefs* peg) {
    BinOStream os;
    // Claimed before anything is written, so that the base part is already stored under that
    // version.
    os.claim_sys_version_for_tests(version);
    KRVPrefs base;
    base.storer(os);
    for (int v : ints) {
        os << v;
    }
    if (peg != nullptr) {
        PegDisplayPrefs copy(*peg);
        copy.storer(os);
    }
    return os.inq_bytes();
}

}  // namespace

TEST(FVPrefs, Defaults) {
    FVPrefs prefs;
    EXPECT_TRUE(prefs.inq_auto_save());
    EXPECT_EQ(prefs.inq_threshold(), 175);
    EXPECT_TRUE(prefs.inq_peg_display().inq_use_peg_letters());
    EXPECT_EQ(prefs.inq_peg_display().inq_unit(), 1);
    EXPECT_FALSE(prefs.inq_changed());
}

TEST(FVPrefs, ReadsEveryVersion) {
    // Both values differ from the defaults of true and 1, so letters read as false must come from
    // the stored part.
    const PegDisplayPrefs stored(false, 4);
    struct Case {
        int version;
        std::vector<int> ints;
        bool with_peg;
        bool auto_save;
        int threshold;
        bool letters;  // the pegging preferences read (false) or default (true)
    };
    // In version 69 the auto-save flag comes first, then an int that shows in no result; 85 adds
    // the threshold, 100 puts three ints in front, and 130 has just the flag and the threshold.
    // Thresholds are clamped, not masked: 999 gives 255, where its low byte would be 231, and -4
    // gives 0.
    const Case cases[] = {
        {69, {0, 9}, false, false, 175, true},
        {85, {0, 9, 120}, false, false, 120, true},
        {85, {1, 9, 0x1ff}, false, true, 255, true},
        {100, {7, 7, 7, 0, 9, 30}, false, false, 30, true},
        {125, {7, 7, 7, 1, 9, 40}, true, true, 40, false},
        {130, {0, 200}, true, false, 200, false},
        {150, {1, 999}, true, true, 255, false},
        {150, {1, -4}, true, true, 0, false},
    };
    for (const Case& c : cases) {
        KRVIStream is(stream_of(c.version, c.ints, c.with_peg ? &stored : nullptr));
        FVPrefs prefs(is);
        EXPECT_EQ(is.inq_error_state(), krv_stream_ok) << c.version;
        EXPECT_EQ(prefs.inq_auto_save(), c.auto_save) << c.version;
        EXPECT_EQ(prefs.inq_threshold(), c.threshold) << c.version;
        EXPECT_EQ(prefs.inq_peg_display().inq_use_peg_letters(), c.letters) << c.version;
        // Clamping a stored value while reading, as with 999, does not count as an unsaved change.
        EXPECT_FALSE(prefs.inq_changed()) << c.version;
    }
}

// Every value set here differs from its default, so a reader that fell back on defaults would
// fail. Storing clears the changed state, which is why it is checked on both sides of the call.
TEST(FVPrefs, WrittenPrefsReadBack) {
    FVPrefs prefs;
    prefs.set_auto_save(false);
    prefs.set_threshold(90);
    prefs.set_use_peg_letters(false);
    ASSERT_TRUE(prefs.set_pegging_unit(4));
    EXPECT_TRUE(prefs.inq_changed());
    BinOStream os;
    prefs.storer(os);
    EXPECT_FALSE(prefs.inq_changed());
    KRVIStream is(os.inq_bytes());
    FVPrefs read(is);
    EXPECT_FALSE(read.inq_auto_save());
    EXPECT_EQ(read.inq_threshold(), 90);
    EXPECT_FALSE(read.inq_peg_display().inq_use_peg_letters());
    EXPECT_EQ(read.inq_peg_display().inq_unit(), 4);
}

TEST(FVPrefs, DamagedStreamsGiveDefaults) {
    FVPrefs prefs;
    prefs.set_auto_save(false);
    prefs.set_threshold(12);
    BinOStream os;
    prefs.storer(os);
    const std::vector<std::uint8_t> bytes = os.inq_bytes();
    // Each proper prefix, the empty one included, must give both defaults, even if the cut falls
    // after these two values.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        KRVIStream is(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut));
        FVPrefs read(is);
        EXPECT_TRUE(read.inq_auto_save()) << cut;
        EXPECT_EQ(read.inq_threshold(), 175) << cut;
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::vector<std::uint8_t> flipped = bytes;
        // Inverts all eight bits of one byte. The stream may still be readable with another value,
        // so only the range is required.
        flipped[at] ^= 0xff;
        KRVIStream is(flipped);
        FVPrefs read(is);
        EXPECT_GE(read.inq_threshold(), 0) << at;
        EXPECT_LE(read.inq_threshold(), 255) << at;
    }
}

TEST(FVPrefs, SaveShowsOnlyRealChanges) {
    FVPrefs prefs;
    prefs.set_threshold(175);  // Reset Default at the default
    EXPECT_FALSE(prefs.inq_changed());
    prefs.set_threshold(100);
    EXPECT_TRUE(prefs.inq_changed());
    // Returning to the starting value clears the changed state, so a setter cannot simply raise a
    // flag.
    prefs.set_threshold(175);
    EXPECT_FALSE(prefs.inq_changed());
    prefs.set_use_peg_letters(false);
    EXPECT_TRUE(prefs.inq_changed());
}

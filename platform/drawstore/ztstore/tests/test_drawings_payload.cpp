// The "KRV Drawings" clipboard payload.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/drawstore/ztstore/DrawingsPayload.h"
#include "platform/drawstore/ztstore/tests/FolderFixtures.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// With check_folders left at true, a path must also name a drawing folder on disk, so tests using
// made-up paths pass false.
bool parse(const std::string& bytes, KRVStringArray* paths, KRVString* why,
           bool check_folders = true) {
    return DrawingsPayload::parse_drawings_payload(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                   bytes.size(), paths, why, check_folders);
}

// Copies the number's bytes in the machine's own order, so u32(1) is 01 00 00 00 on a
// little-endian machine, the order the payload's count has.
std::string u32(uint32_t v) {
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

}  // namespace

TEST(DrawingsPayload, WritesTheCountAndZeroEndedPaths) {
    KRVStringArray paths(std::vector<KRVString>{KRVString("/a/1.drw"), KRVString("/b c/2.drw")});
    const std::string bytes = DrawingsPayload::make_drawings_payload(paths);
    // The explicit length keeps the zeros inside the literal: 4 bytes of count, 9 for the first
    // path with its zero and 11 for the second make 24.
    EXPECT_EQ(bytes, std::string("\x02\0\0\0/a/1.drw\0/b c/2.drw\0", 24));
    KRVStringArray back;
    KRVString why;
    ASSERT_TRUE(parse(bytes, &back, &why, false)) << why;
    ASSERT_EQ(back.count(), 2);
    EXPECT_EQ(back[0], "/a/1.drw");
    EXPECT_EQ(back[1], "/b c/2.drw");
}

TEST(DrawingsPayload, ExistingDrawingFoldersParseWhole) {
    ScratchFolder tmp;
    // Both folders must be on disk before the parse below, which checks them.
    ASSERT_TRUE(make_processed_drawing(tmp / "1.drw")->save());
    ASSERT_TRUE(make_processed_drawing(tmp / "lvl/2.drw")->save());
    KRVStringArray paths(
        std::vector<KRVString>{KRVString(tmp / "1.drw"), KRVString(tmp / "lvl/2.drw")});
    KRVStringArray back;
    KRVString why;
    ASSERT_TRUE(parse(DrawingsPayload::make_drawings_payload(paths), &back, &why)) << why;
    EXPECT_EQ(back.count(), 2);
}

TEST(DrawingsPayload, MalformedBlocksAreRefusedWhole) {
    ScratchFolder tmp;
    const std::string good = tmp / "1.drw";
    ASSERT_TRUE(make_processed_drawing(good)->save());
    std::filesystem::create_directories(tmp / "empty.drw");
    std::filesystem::create_directories(tmp / "walk.lvl");
    {
        // This folder gets a kvd of its own, so its refusal below can't be put down to a missing
        // one.
        KRVFile level(KRVString(tmp / "walk.lvl"), false, false);
        level.set_string_value("Format", KRVString("1"));
        ASSERT_TRUE(level.save_kvd());
    }
    // The zero is added as a one-character string, since appending the literal "\0" would add
    // nothing.
    const std::string g = good + std::string(1, '\0');
    // Most cases spoil one thing in an otherwise well-formed block. For count 10001, the 30000
    // bytes that follow would hold that many two-byte paths (20002 bytes), so size alone does not
    // rule it out. The folder without kvd comes second, after a good path.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"shorter than the count", std::string("\x01\0\0", 3)},
        {"count 0", u32(0)},
        {"count 1000 in 10 bytes", u32(1000) + std::string("/a/1.drw\0", 6)},
        {"count past 10000", u32(10001) + std::string(30000, '/')},
        {"a missing terminator", u32(1) + good},
        {"a second path missing", u32(2) + g},
        {"trailing bytes", u32(1) + g + "x"},
        {"an empty path", u32(2) + std::string(1, '\0') + g},
        {"a relative path", u32(1) + std::string("1.drw\0", 6)},
        {"a path of 4097 bytes", u32(1) + "/" + std::string(4096, 'a') + std::string(1, '\0')},
        {"a folder without kvd", u32(2) + g + tmp / "empty.drw" + std::string(1, '\0')},
        {"a level, not a drawing", u32(1) + tmp / "walk.lvl" + std::string(1, '\0')},
        {"a missing folder", u32(1) + tmp / "2.drw" + std::string(1, '\0')},
        {"a file", u32(1) + good + "/kvd" + std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        // The entry put in beforehand shows that a refusal leaves the caller's list as it was,
        // even when the first path was good.
        KRVStringArray paths(std::vector<KRVString>{KRVString("kept")});
        KRVString why;
        EXPECT_FALSE(parse(c.bytes, &paths, &why)) << c.name;
        EXPECT_FALSE(why.str().empty()) << c.name;
        // Stops the test on a wrong count, before paths[0] is read from a list that may be empty.
        ASSERT_EQ(paths.count(), 1) << c.name;
        EXPECT_EQ(paths[0], "kept") << c.name;
    }
    EXPECT_STREQ(DrawingsPayload::refusal_text(),
                 "The pasted data is not a valid list of drawings.");
    EXPECT_STREQ(DrawingsPayload::refusal_title(), "Paste Drawings");
}

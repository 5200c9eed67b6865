// The table that recognises objects a stream has written before.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/AddressIndexTable.h"

namespace {

const void* address(std::uintptr_t a) {
    return reinterpret_cast<const void*>(a);
}

struct Pattern {
    const char* name;
    std::uintptr_t start;
    std::uintptr_t stride;
    int count;
};

}  // namespace

TEST(AddressIndexTable, EveryAddressKeepsItsNumberThroughGrowthWhateverTheSpacing) {
    // Objects packed tight, a typical mix, and spacings that land many
    // addresses on the same place within a block or on the same stretch.
    const std::vector<Pattern> patterns = {
        {"packed", 0x10000, 16, 20000},
        {"cells", 0x7f0000001000, 112, 20000},
        {"one per stretch", 0x400000, 1024, 20000},
        {"far apart", 0x1000000, 1 << 20, 5000},
        {"few", 0x2000, 48, 3},
    };
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(p.name);
        AddressIndexTable table;
        std::uint32_t found = 0;
        for (int i = 0; i < p.count; ++i) {
            ASSERT_TRUE(table.insert(address(p.start + p.stride * i), i, found)) << i;
        }
        EXPECT_EQ(table.size(), static_cast<std::size_t>(p.count));
        // Found again, in another order, with the number first given.
        for (int i = p.count - 1; i >= 0; --i) {
            found = 0;
            ASSERT_TRUE(table.find(address(p.start + p.stride * i), found)) << i;
            EXPECT_EQ(found, static_cast<std::uint32_t>(i));
            found = 0;
            EXPECT_FALSE(table.insert(address(p.start + p.stride * i), 999999, found)) << i;
            EXPECT_EQ(found, static_cast<std::uint32_t>(i));
        }
        EXPECT_EQ(table.size(), static_cast<std::size_t>(p.count));
        // Addresses between and beyond the recorded ones are not there.
        EXPECT_FALSE(table.find(address(p.start + 8), found));
        EXPECT_FALSE(table.find(address(p.start + p.stride * p.count), found));
        EXPECT_FALSE(table.find(address(p.start - 16), found));
    }
}

TEST(AddressIndexTable, ATableAfterAnotherOnTheSameThreadHoldsOnlyItsOwnAddresses) {
    // A table reuses the slots of a large one that went before it on the
    // thread: nothing the earlier table held may show through, whether the
    // later one is smaller, larger, or made while the earlier one is alive.
    struct Case {
        const char* name;
        int first_count;
        int second_count;
        bool first_still_alive;
    };
    const std::vector<Case> cases = {
        {"same size", 20000, 20000, false},
        {"much smaller after large", 100000, 3000, false},
        {"smaller after large", 100000, 20000, false},
        {"larger after small", 3000, 100000, false},
        {"both at once", 20000, 20000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = std::make_unique<AddressIndexTable>();
        std::uint32_t found = 0;
        // The second table's addresses sit between the first's, on the same
        // stretches and places: stale entries would be met by its probes.
        for (int i = 0; i < c.first_count; ++i) {
            ASSERT_TRUE(first->insert(address(0x7f0000001000 + 96 * i), i, found));
        }
        if (!c.first_still_alive) {
            first.reset();
        }
        AddressIndexTable second;
        for (int i = 0; i < c.second_count; ++i) {
            ASSERT_TRUE(second.insert(address(0x7f0000001000 + 96 * i + 48), 1000000 + i, found))
                << i;
        }
        EXPECT_EQ(second.size(), static_cast<std::size_t>(c.second_count));
        for (int i = 0; i < c.second_count; ++i) {
            ASSERT_TRUE(second.find(address(0x7f0000001000 + 96 * i + 48), found)) << i;
            EXPECT_EQ(found, static_cast<std::uint32_t>(1000000 + i));
            ASSERT_FALSE(second.find(address(0x7f0000001000 + 96 * i), found)) << i;
        }
        if (first) {
            for (int i = 0; i < c.first_count; ++i) {
                ASSERT_TRUE(first->find(address(0x7f0000001000 + 96 * i), found)) << i;
                EXPECT_EQ(found, static_cast<std::uint32_t>(i));
            }
        }
    }
}

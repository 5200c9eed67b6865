// Node categories and node type ids.

#include <gtest/gtest.h>

#include <regex>

#include "compositor/core/CNodeCatagory.h"
#include "compositor/core/CNodeTypeRegistry.h"
#include "platform/krvlib/KRVLinkedList.h"

namespace {

// The text of a report_error line after our own source and line.
std::string reported_text(const std::string& line) {
    // The class [\s\S] matches newlines too, which a plain dot would not, so multi-line messages
    // survive. A line that does not match comes back in angle brackets, so a failed comparison
    // shows the whole text.
    std::smatch m;
    static const std::regex pattern("^.*, line [0-9]+: ([\\s\\S]*)$");
    return std::regex_match(line, m, pattern) ? m[1].str() : "<" + line + ">";
}

}  // namespace

TEST(NodeCatagories, TableNamesAndColours) {
    CNodeCatagory::init();
    struct Row {
        int type;
        const char* name;
        int colour;
    };
    // Types 0 and 99 both end in "Misc.", so these ten rows describe nine categories, the count
    // checked below.
    const Row table[] = {{1, "", 6},         {10, "Position", 0}, {11, "Position", 2},
                         {20, "Filters", 3}, {21, "Filters", 1},  {30, "Image", 4},
                         {40, "Pigmora", 5}, {41, "Pigmora", 7},  {0, "Misc.", 7},
                         {99, "Misc.", 7}};
    for (const Row& row : table) {
        const CNodeCatagory* catagory = CNodeCatagory::find_catagory(row.type);
        // Stops the test here, since the next lines dereference the pointer.
        ASSERT_NE(catagory, nullptr) << row.type;
        EXPECT_EQ(catagory->inq_name(), row.name) << row.type;
        EXPECT_EQ(catagory->inq_colour_type(), row.colour) << row.type;
        EXPECT_EQ(CNodeCatagory::find_name(row.type), row.name);
        EXPECT_EQ(CNodeCatagory::find_colour_type(row.type), row.colour);
    }
    // "Misc." is made first but listed last.
    const KRVLinkedList* list = CNodeCatagory::inq_node_catagories();
    ASSERT_EQ(list->count(), 9);
    EXPECT_EQ(static_cast<CNodeCatagory*>(list->inq_first())->inq_type(), 1);
    EXPECT_EQ(static_cast<CNodeCatagory*>(list->inq_last())->inq_name(), "Misc.");
}

TEST(NodeTypeIds, PositionsInTheListAndAWarningForRepeats) {
    CNodeTypeRegistry registry;
    EXPECT_EQ(registry.register_type("CNodeTransform"), 0);
    ::testing::internal::CaptureStderr();
    // A repeat is not an error: it returns the first registration's position, 0, and only warns.
    // The next new name therefore gets 1.
    EXPECT_EQ(registry.register_type("CNodeTransform"), 0);
    EXPECT_EQ(reported_text(::testing::internal::GetCapturedStderr()),
              "Warning: cdata type 'CNodeTransform'already registered.\n");
    EXPECT_EQ(registry.register_type("CNodeCamera"), 1);
    EXPECT_EQ(registry.inq_count(), 2);
    EXPECT_EQ(registry.inq_type_name(1), "CNodeCamera");
    // With two types registered, 2 is the first position past the end; it and -1 give the fallback
    // name.
    EXPECT_EQ(registry.inq_type_name(2), "Unknown");
    EXPECT_EQ(registry.inq_type_name(-1), "Unknown");
}

TEST(NodeTypeIds, ProcessWideListIsShared) {
    // The id is kept rather than compared with a number, because other code in the process may
    // already have registered types in the shared list.
    int id = register_type("TSharedNodeClass");
    EXPECT_EQ(inq_type_name(id), "TSharedNodeClass");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(register_type("TSharedNodeClass"), id);
    ::testing::internal::GetCapturedStderr();
}


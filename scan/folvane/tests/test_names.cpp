/*
 * Input and expected-output pairs pin the string rules for proposing, cleaning, rewriting and
 * ordering names, and for wording one message. The tests share no state, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "scan/folvane/FVNames.h"

TEST(FVNames, ProposesNameFromFile) {
    struct Case {
        const char* path;
        bool model;
        const char* proposed;
    };
    // A level is proposed one capital letter, a model at most seven characters: "umbrellas" is cut
    // to "Umbrell".
    const Case cases[] = {
        {"/p/walk.lvl", false, "W"},
        {"/p/bottle.crm", true, "Bottle"},
        {"/p/umbrellas.crm", true, "Umbrell"},
        {"noext", false, "N"},
        {"/p/.lvl", false, "."},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FVNames::propose_name(c.path, c.model).str(), c.proposed) << c.path;
    }
}

TEST(FVNames, CleansTypedName) {
    EXPECT_EQ(FVNames::clean_name("Big Ben Tower").str(), "Big_Ben");
    EXPECT_EQ(FVNames::clean_name(" a").str(), "_a");
    EXPECT_EQ(FVNames::clean_name("").str(), "");
}

TEST(FVNames, RenamesOnlyTheLevelsDrawings) {
    struct Case {
        const char* drawing;
        bool renamed;
        const char* result;
    };
    // The level name must match in case and be followed by a space, so "AB 3" and a bare "A" are
    // refused; the rest is kept verbatim, double space included.
    const Case cases[] = {{"A 1", true, "B 1"}, {"A 2", true, "B 2"},   {"AB 3", false, ""},
                          {"A", false, ""},     {"A  x", true, "B  x"}, {"a 1", false, ""}};
    for (const Case& c : cases) {
        KRVString out;
        EXPECT_EQ(FVNames::rename_drawing(c.drawing, "A", "B", out), c.renamed) << c.drawing;
        if (c.renamed) {
            EXPECT_EQ(out.str(), c.result);
        }
    }
}

TEST(FVNames, OrdersNamesAsRead) {
    EXPECT_LT(FVNames::compare_drawing_names("A 9", "A 10"), 0);
    EXPECT_LT(FVNames::compare_drawing_names("A 10", "A 11"), 0);
    EXPECT_GT(FVNames::compare_drawing_names("A 11", "A 9"), 0);
    // Different strings may compare equal: case and leading zeros don't count.
    EXPECT_EQ(FVNames::compare_drawing_names("a 10", "A 10"), 0);
    EXPECT_EQ(FVNames::compare_drawing_names("A 010", "A 10"), 0);
    EXPECT_LT(FVNames::compare_drawing_names("A", "A 1"), 0);
    EXPECT_LT(FVNames::compare_drawing_names("A 1b", "A 2a"), 0);
    // Both numbers, of 20 and 21 digits, exceed 64 bits, so a plain integer conversion would
    // overflow.
    EXPECT_LT(FVNames::compare_drawing_names("A 99999999999999999999", "A 100000000000000000000"),
              0);
}

TEST(FVNames, UnscannedMessage) {
    EXPECT_EQ(FVNames::unscanned_message(3, "X", "/p/x.lvl", 1).str(),
              "There are 3 unscanned drawings in level 'X' (/p/x.lvl)\n\n(1 more level to check)");
    // Zero takes the plural "levels".
    EXPECT_EQ(FVNames::unscanned_message(1, "Y", "/y.lvl", 0).str(),
              "There is 1 unscanned drawing in level 'Y' (/y.lvl)\n\n(0 more levels to check)");
}

// Reference-drawing choices: which drawing is chosen per colour model as
// entries come and go.
#include <gtest/gtest.h>

#include <vector>

#include "platform/drawstore/ztstore/DrawingChoice.h"
#include "platform/drawstore/ztstore/DrawingChoiceArray.h"
#include "platform/drawstore/ztstore/PalTemplate.h"

namespace {

// Follows one list through the ids 5, 6 and 7. An empty list answers -1.
TEST(DrawingChoices, TheChoiceFollowsAddsAndRemoves) {
    DrawingChoice c;
    EXPECT_EQ(c.inq_chosen_id(), -1);
    c.add(5, nullptr, false);
    EXPECT_EQ(c.inq_chosen_id(), 5) << "the first entry is chosen";
    c.add(6, nullptr, false);
    EXPECT_EQ(c.inq_chosen_id(), 5);
    // The true flag moves the choice to the new entry, while false leaves an existing choice
    // alone.
    c.add(7, nullptr, true);
    EXPECT_EQ(c.inq_chosen_id(), 7);
    c.add(6, nullptr, false);
    EXPECT_EQ(c.inq_num_entries(), 3) << "an id is listed once";
    EXPECT_TRUE(c.remove(5));  // before the chosen one: the choice stays on 7
    EXPECT_EQ(c.inq_chosen_id(), 7);
    EXPECT_TRUE(c.remove(7));  // the chosen one: the first left is chosen
    EXPECT_EQ(c.inq_chosen_id(), 6);
    EXPECT_FALSE(c.remove(7));
    // Id 3 was never added, and only a listed id can be chosen.
    EXPECT_FALSE(c.set_chosen(3));
    EXPECT_TRUE(c.remove(6));
    // Once the last entry is gone, nothing is chosen.
    EXPECT_EQ(c.inq_chosen(), -1);
}

TEST(DrawingChoices, OneChoicePerTemplate) {
    PalTemplate a("A"), b("B");
    DrawingChoiceArray choices;
    // A choice belongs to a template, so a null one is refused.
    EXPECT_FALSE(choices.add(nullptr, 1, nullptr, true));
    choices.add(&a, 1, nullptr, false);
    choices.add(&b, 2, nullptr, false);
    choices.add(&a, 3, nullptr, true);
    EXPECT_EQ(choices.size(), 2);
    EXPECT_EQ(choices.inq_drawing_for(&a), 3);
    EXPECT_EQ(choices.inq_drawing_for(&b), 2);
    // Ids are grouped by template in the order the templates first came, so 3, added last, stands
    // before 2.
    EXPECT_EQ(choices.all_ids(), (std::vector<int>{1, 3, 2}));
    EXPECT_TRUE(choices.remove(&b, 2));
    EXPECT_EQ(choices.inq_list_for(&b), nullptr) << "an empty choice is dropped";
    EXPECT_EQ(choices.inq_drawing_for(&b), -1);
    EXPECT_FALSE(choices.remove(&b, 2));
}

}  // namespace

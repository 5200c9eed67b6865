// The default naming service: how a line of names is read, what it proposes,
// and how it holds the user to the number of names asked for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/naming/BrowserNamingService.h"

namespace {

// Reads a line that must be accepted and returns plain strings, which compare easily and print
// readably. EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that returns a
// value.
std::vector<std::string> parsed(const char* text) {
    KRVStringArray out;
    KRVString error;
    EXPECT_TRUE(BrowserNamingService::parse_names(KRVString(text), out, error)) << text;
    std::vector<std::string> names;
    for (int i = 0; i < out.count(); ++i) {
        names.push_back(out.inq_string(i).str());
    }
    return names;
}

std::vector<std::string> strings_of(const KRVStringArray& a) {
    std::vector<std::string> names;
    for (int i = 0; i < a.count(); ++i) {
        names.push_back(a.inq_string(i).str());
    }
    return names;
}

// Lets the tests write a level as a braced list of texts.
KRVStringArray level_names(std::vector<KRVString> names) {
    return KRVStringArray(std::move(names));
}

}  // namespace

TEST(BrowserNamingService, ReadsWordsRangesAndPaddedRanges) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    // A range may run up or down, and a leading zero in its first number sets the width: 08-11
    // gives 08, 09, 10, 11. A dash makes a range only between two runs of digits, so b-c, -5, 5-
    // and 12a-14 stay whole names.
    const Case cases[] = {
        {"", {}},
        {"  12 ", {"12"}},
        {"1 2,3  ,4", {"1", "2", "3", "4"}},
        {"1-4", {"1", "2", "3", "4"}},
        {"3-1", {"3", "2", "1"}},
        {"7-7", {"7"}},
        {"08-11", {"08", "09", "10", "11"}},
        {"A1 b-c -5 5- 12a-14", {"A1", "b-c", "-5", "5-", "12a-14"}},
        {"1-2 x 10-11", {"1", "2", "x", "10", "11"}},
        // Digit runs too long to be numbers are names.
        {"1-1234567890", {"1-1234567890"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parsed(c.text), c.names) << c.text;
    }
}

TEST(BrowserNamingService, RefusesMoreNamesThanTheLimitAndAddsNothing) {
    KRVStringArray out;
    // This entry shows that a refused line leaves the list as it was and that an accepted line is
    // added after what is there.
    out.add(KRVString("kept"));
    KRVString error;
    EXPECT_FALSE(BrowserNamingService::parse_names(KRVString("1-10001"), out, error));
    EXPECT_EQ(out.count(), 1);
    EXPECT_EQ(error, "Too many names: at most 10000 can be given at once.");
    // The limit holds for the whole line, not for each range: 5000 + 5000 + 1 is 10001 and is
    // refused, while the same line without x makes exactly 10000 and passes.
    EXPECT_FALSE(BrowserNamingService::parse_names(KRVString("1-5000 1-5000 x"), out, error));
    EXPECT_EQ(out.count(), 1);
    EXPECT_TRUE(BrowserNamingService::parse_names(KRVString("1-5000 1-5000"), out, error));
    // The 10000 new names join the one kept. Names already in the list do not count towards the
    // limit, and the repeated range is not reduced to single names.
    EXPECT_EQ(out.count(), 10001);
}

TEST(BrowserNamingService, ProposesNamesContinuingTheNumberBeforeTheStart) {
    KRVStringArray names = level_names({"A 1", "A 2", "A 9", "A key"});
    struct Case {
        int start, count;
        const char* proposed;
    };
    // The name before the start is the one at index start - 1, so start 3 follows "A 9" and gives
    // 10-12. Start 4 follows "A key", which has no number, and start 9 lies past the end; both go
    // on after the highest number, 9.
    const Case cases[] = {
        {2, 1, "3"},
        {3, 3, "10-12"},
        // Never a name the level holds: where continuing (or starting at 1)
        // would repeat one, the numbers go on after the highest.
        {0, 1, "10"},
        {1, 1, "10"},     // 2 is taken
        {2, 7, "10-16"},  // 3-9 would take 9 again
        {4, 2, "10-11"},
        {9, 1, "10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrowserNamingService::propose_names(names, c.start, c.count), c.proposed)
            << c.start << " " << c.count;
    }
    // A count of 0 still proposes one name, and a name without a prefix is read by its number all
    // the same.
    EXPECT_EQ(BrowserNamingService::propose_names(level_names({"7"}), 1, 0), "8");
    // A level whose drawings run to 6: 7, wherever the new ones go.
    const KRVStringArray six = level_names({"P 1", "P 2", "P 3", "P 4", "P 5", "P 6"});
    for (int start : {0, 3, 6}) {
        EXPECT_EQ(BrowserNamingService::propose_names(six, start, 1), "7") << start;
    }
    // With no names to continue or avoid, the numbers begin at 1.
    EXPECT_EQ(BrowserNamingService::propose_names(KRVStringArray(), 0, 2), "1-2");
}

TEST(BrowserNamingService, AnswersTheNamesTypedWithTheProposalOffered) {
    KRVScriptedUIServices ui;
    // Answers are queued before the call, because inq_names asks its questions and takes the
    // answers while it runs.
    ui.queue_string_answer(KRVString("4-6 9"));
    BrowserNamingService service;
    // The last two arguments are the least and the most names wanted. A most of 0 sets no upper
    // limit, so four names pass and the message says only "at least 1 name".
    auto names = service.inq_names(KRVString("New names at end of sequence."),
                                   level_names({"A 1", "A 2", "A 3"}), 3, 3, 1, 0);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(strings_of(*names), (std::vector<std::string>{"4", "5", "6", "9"}));
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    const auto& q = ui.inq_questions()[0];
    EXPECT_EQ(q.kind, KRVScriptedUIServices::Kind::string);
    // The search for the message text below may match only at position 0, so it checks how the
    // message begins and leaves the rest open.
    EXPECT_EQ(q.title, "Drawing Names");
    EXPECT_EQ(q.message.str().rfind("New names at end of sequence.\nEnter at least 1 name.", 0),
              0u);
    ASSERT_EQ(q.choices.size(), 1u);
    // The text offered is the proposal: one name, continuing after "A 3".
    EXPECT_EQ(q.choices[0], "4");
}

TEST(BrowserNamingService, AsksAgainWhileTheCountIsOutsideTheLimits) {
    KRVScriptedUIServices ui;
    ui.queue_string_answer(KRVString("1"));  // too few
    ui.queue_alert_answer(1);
    ui.queue_string_answer(KRVString("1-4"));  // too many
    ui.queue_alert_answer(1);
    ui.queue_string_answer(KRVString("1-100000"));  // beyond the limit
    ui.queue_alert_answer(1);
    ui.queue_string_answer(KRVString("2 3 4"));
    BrowserNamingService service;
    auto names = service.inq_names(KRVString("Replace selection with new names."), KRVStringArray(),
                                   0, 3, 2, 3);
    EXPECT_EQ(strings_of(*names), (std::vector<std::string>{"2", "3", "4"}));
    const auto& q = ui.inq_questions();
    // Each refused line costs a string question and an alert, so three refusals and the accepted
    // line make 3 * 2 + 1 = 7, with the alerts at 1, 3 and 5.
    ASSERT_EQ(q.size(), 7u);
    // The proposal is made for the least count, 2, not for the most, 3.
    EXPECT_EQ(q[0].choices[0], "1-2");
    EXPECT_EQ(q[1].message, "1 name was given. Enter 2 to 3 names.");
    // The text the user typed is offered again.
    EXPECT_EQ(q[2].choices[0], "1");
    EXPECT_EQ(q[3].message, "4 names were given. Enter 2 to 3 names.");
    // A line that parse_names refuses is reported with its own error text, not with the 2 to 3
    // limits.
    EXPECT_EQ(q[5].message, "Too many names: at most 10000 can be given at once.");
    EXPECT_EQ(ui.inq_unanswered_count(), 0);
}

TEST(BrowserNamingService, CancelAnswersAnEmptyList) {
    KRVScriptedUIServices ui;
    // An answer of nullopt plays the user cancelling. The result is then a list with no names, not
    // a null pointer.
    ui.queue_string_answer(std::nullopt);
    BrowserNamingService service;
    auto names =
        service.inq_names(KRVString("Insert names into sequence."), KRVStringArray(), 0, 0, 1, 1);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->count(), 0);
}

// No answer can satisfy at least 3 and at most 2, so asking again until the count fits would never
// end. The call reports the limits on stderr and returns an empty list.
TEST(BrowserNamingService, ImpossibleLimitsAreAProgramErrorAndAskNothing) {
    KRVScriptedUIServices ui;
    BrowserNamingService service;
    ::testing::internal::CaptureStderr();
    auto names = service.inq_names(KRVString("x"), KRVStringArray(), 0, 0, 3, 2);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(names->count(), 0);
    EXPECT_TRUE(ui.inq_questions().empty());
    EXPECT_NE(err.find("at most 2 names asked for, but at least 3"), std::string::npos);
}

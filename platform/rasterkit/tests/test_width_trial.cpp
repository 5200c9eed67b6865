// The trial that picks a kernel's vector width from its own calls: pairs
// of one thread's calls at the two widths, decided by the count of wins.

#include <gtest/gtest.h>

#include <vector>

#include "platform/rasterkit/WidthTrial.h"

namespace {

struct Call {
    int bits;
    double cost;
};

}  // namespace

// A case's calls are recorded on one thread in order, each at the width
// the trial asked for; decided is what the trial says after the last one,
// and before it the trial must still be undecided.
TEST(WidthTrial, TheWidthThatWinsMoreThanHalfThePairsIsDecided) {
    struct Case {
        const char* what;
        int pairs_to_decide;
        std::vector<Call> calls;
        int decided;
    };
    // The first call of a pair is at 256 bits and at 512 by turns.
    const Case cases[] = {
        {"wide faster every time",
         3,
         {{256, 2}, {512, 1}, {512, 1}, {256, 2}, {256, 2}, {512, 1}},
         512},
        {"narrow faster every time", 2, {{256, 1}, {512, 2}, {512, 2}, {256, 1}}, 256},
        {"a tie goes to the narrower", 2, {{256, 1}, {512, 1}, {512, 1}, {256, 1}}, 256},
        {"half the pairs is not more than half", 2, {{256, 1}, {512, 2}, {512, 1}, {256, 2}}, 256},
        // One call held up a thousandfold loses only its own pair.
        {"an interrupted call loses one pair",
         3,
         {{256, 2}, {512, 1}, {512, 1000}, {256, 2}, {256, 2}, {512, 1}},
         512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WidthTrial trial(c.pairs_to_decide);
        WidthTrial::Turn turn;
        for (std::size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(trial.inq_decided(), 0) << "call " << i;
            ASSERT_EQ(WidthTrial::next_bits(turn), c.calls[i].bits) << "call " << i;
            trial.record(turn, c.calls[i].bits, c.calls[i].cost);
        }
        EXPECT_EQ(trial.inq_decided(), c.decided);
    }
}

// Two calls in a row at one width (a thread that ran a call outside the
// trial between them) make no pair: the later one waits for its partner.
// Once decided, later pairs change nothing.
TEST(WidthTrial, OnlyCallsAtTheTwoWidthsPairAndTheDecisionStands) {
    WidthTrial trial(1);
    WidthTrial::Turn turn;
    trial.record(turn, 512, 1);
    trial.record(turn, 512, 1);
    EXPECT_EQ(trial.inq_decided(), 0);
    EXPECT_EQ(WidthTrial::next_bits(turn), 256);
    trial.record(turn, 256, 5);
    EXPECT_EQ(trial.inq_decided(), 512);
    for (int i = 0; i < 10; ++i) {
        trial.record(turn, 256, 1);
        trial.record(turn, 512, 5);
    }
    EXPECT_EQ(trial.inq_decided(), 512);
}

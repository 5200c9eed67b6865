#pragma once
// WidthTrial: decides, while a kernel does its real work, which of its two
// vector forms (256 and 512 bits) runs faster on this machine.
//
// Whether the wider form pays depends on the kernel, the processor and
// where the data comes from: a row blend that gains from 512 bits on data
// in the caches can lose on rows streamed from memory, which is what a
// frame's layers are. A trial on the kernel's own calls sees the work as it
// comes, at the cost of reading the clock around a few hundred calls.
//
// Each thread runs its trial calls (a call: whatever the caller times as
// one, such as a run of rows) at the two widths by turns (next_bits); two
// calls of one thread in a row, one at each width, make a pair, and the
// width that took less time per unit of work wins it (the narrower on a
// tie). Neighbouring calls get like work (the next rows), and a call the
// scheduler interrupts loses only its own pair, so the count of wins
// stands up to a busy machine where summed times would not. The second
// call of a pair tends to find its rows already on their way into the
// cache, so the width that goes first changes from pair to pair. Once
// pairs_to_decide pairs are counted, the width that won more than half of
// them is decided for good.
//
// Threads: every call may come from any thread at once; each thread keeps
// its own Turn.
#include <atomic>

class WidthTrial {
  public:
    // What a thread keeps between its trial calls.
    struct Turn {
        int last_bits = 0;  // 0: no call waiting for its pair
        double last_cost = 0;
        bool wide_first = false;  // in the next pair
    };

    explicit WidthTrial(int pairs_to_decide) : m_pairs_to_decide(pairs_to_decide) {}
    WidthTrial(const WidthTrial&) = delete;
    WidthTrial& operator=(const WidthTrial&) = delete;

    // 256 or 512 once decided; 0 while the trial goes on.
    int inq_decided() const { return m_decided.load(std::memory_order_relaxed); }
    // The width the thread's next trial call runs at.
    static int next_bits(const Turn& turn) {
        if (turn.last_bits == 0) {
            return turn.wide_first ? 512 : 256;
        }
        return turn.last_bits == 256 ? 512 : 256;
    }
    // Counts a trial call that ran at bits (256 or 512) and took cost (any
    // unit, per unit of work; the same for every call).
    void record(Turn& turn, int bits, double cost);

  private:
    const int m_pairs_to_decide;
    std::atomic<int> m_pairs{0};
    std::atomic<int> m_wide_wins{0};
    std::atomic<int> m_decided{0};
};

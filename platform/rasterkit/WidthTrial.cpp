#include "platform/rasterkit/WidthTrial.h"

void WidthTrial::record(Turn& turn, int bits, double cost) {
    if (turn.last_bits == 0 || turn.last_bits == bits) {
        turn.last_bits = bits;
        turn.last_cost = cost;
        return;
    }
    const double narrow = bits == 256 ? cost : turn.last_cost;
    const double wide = bits == 256 ? turn.last_cost : cost;
    turn.last_bits = 0;
    turn.wide_first = !turn.wide_first;
    // The win is counted before the pair, so that whoever counts the
    // deciding pair sees the wins of every pair before it (and perhaps of a
    // pair or two still being counted).
    if (wide < narrow) {
        m_wide_wins.fetch_add(1);
    }
    const int pairs = m_pairs.fetch_add(1) + 1;
    if (pairs == m_pairs_to_decide) {
        int undecided = 0;
        m_decided.compare_exchange_strong(undecided, 2 * m_wide_wins.load() > pairs ? 512 : 256);
    }
}

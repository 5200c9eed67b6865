#pragma once
// DrawOneBitRLERunLine: one row of a one-bit mask as sorted, disjoint,
// non-touching half-open runs [x0, x1).
#include <cstdint>
#include <vector>

class DrawOneBitRLERunLine {
  public:
    struct Run {
        int x0;
        int x1;
        bool operator==(const Run& o) const = default;
    };
    // How an argument row a combines into this row t. The names carry a
    // trailing underscore where the plain word is a C++ operator token.
    enum Op {
        or_,          // t or a
        and_,         // t and a
        not1_and2,    // (not a) and t: clears the pixels a sets
        not_operand2  // not t: a's bits are ignored
    };

    const std::vector<Run>& inq_runs() const { return m_runs; }
    bool is_empty() const { return m_runs.empty(); }
    bool is_set(int x) const;
    int count_set() const;

    // Sets or clears [x0, x1); nothing for an empty range.
    void set_span(int x0, int x1);
    void clear_span(int x0, int x1);
    void clear() { m_runs.clear(); }
    // Keeps only the part inside [x0, x1).
    void clip(int x0, int x1);

    // Combines a, shifted right by dx, into this row over [x0, x1) only;
    // outside that range this row is unchanged.
    void combine(const DrawOneBitRLERunLine& a, long long dx, int x0, int x1, Op op);

    // Replaces the runs by the union of the given ones (any order, may
    // overlap or touch).
    void set_from_unsorted(std::vector<Run>& runs);

    bool operator==(const DrawOneBitRLERunLine& o) const { return m_runs == o.m_runs; }

  private:
    std::vector<Run> m_runs;
};

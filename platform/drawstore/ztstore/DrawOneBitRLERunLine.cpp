/*
 * Edits one mask row held as runs. Changes build a new run list and swap or merge it in, keeping
 * the runs sorted, disjoint and with a gap between neighbours. That form makes equal pixel sets
 * compare equal and lets is_set use a binary search. combine leans on clip, clear_span and
 * set_from_unsorted for the parts of its work.
 */
#include "platform/drawstore/ztstore/DrawOneBitRLERunLine.h"

#include <algorithm>

bool DrawOneBitRLERunLine::is_set(int x) const {
    // Finds the first run starting after x; the run before it is the only one that can contain x.
    auto it = std::upper_bound(m_runs.begin(), m_runs.end(), x,
                               [](int v, const Run& r) { return v < r.x0; });
    if (it == m_runs.begin()) {
        return false;
    }
    --it;
    return x < it->x1;
}

int DrawOneBitRLERunLine::count_set() const {
    int n = 0;
    for (const Run& r : m_runs) {
        n += r.x1 - r.x0;
    }
    return n;
}

void DrawOneBitRLERunLine::set_span(int x0, int x1) {
    if (x1 <= x0) {
        return;
    }
    std::vector<Run> out;
    out.reserve(m_runs.size() + 1);
    size_t i = 0;
    // Only runs ending strictly before x0 are passed over, so touching runs are merged too. With
    // [0, 2) and [5, 7), setting [2, 5) yields the single run [0, 7).
    while (i < m_runs.size() && m_runs[i].x1 < x0) {
        out.push_back(m_runs[i++]);
    }
    Run merged{x0, x1};
    while (i < m_runs.size() && m_runs[i].x0 <= x1) {
        merged.x0 = std::min(merged.x0, m_runs[i].x0);
        merged.x1 = std::max(merged.x1, m_runs[i].x1);
        ++i;
    }
    out.push_back(merged);
    while (i < m_runs.size()) {
        out.push_back(m_runs[i++]);
    }
    m_runs.swap(out);
}

void DrawOneBitRLERunLine::clear_span(int x0, int x1) {
    if (x1 <= x0) {
        return;
    }
    std::vector<Run> out;
    // One extra place suffices, since at most one run can be split: clearing [3, 5) from [0, 10)
    // leaves [0, 3) and [5, 10).
    out.reserve(m_runs.size() + 1);
    for (const Run& r : m_runs) {
        if (r.x1 <= x0 || r.x0 >= x1) {
            out.push_back(r);
            continue;
        }
        if (r.x0 < x0) {
            out.push_back({r.x0, x0});
        }
        if (r.x1 > x1) {
            out.push_back({x1, r.x1});
        }
    }
    m_runs.swap(out);
}

void DrawOneBitRLERunLine::clip(int x0, int x1) {
    std::vector<Run> out;
    for (const Run& r : m_runs) {
        int a = std::max(r.x0, x0);
        int b = std::min(r.x1, x1);
        if (a < b) {
            out.push_back({a, b});
        }
    }
    m_runs.swap(out);
}

void DrawOneBitRLERunLine::combine(const DrawOneBitRLERunLine& a, long long dx, int x0, int x1,
                                   Op op) {
    if (x1 <= x0) {
        return;
    }
    // The argument's runs, shifted and clipped to the window.
    std::vector<Run> arg;
    // This list and the clipped copy below are both taken before the row changes, so a may be this
    // very row.
    for (const Run& r : a.m_runs) {
        long long s = static_cast<long long>(r.x0) + dx;
        long long e = static_cast<long long>(r.x1) + dx;
        int cs = static_cast<int>(std::max<long long>(s, x0));
        int ce = static_cast<int>(std::min<long long>(e, x1));
        if (cs < ce) {
            arg.push_back({cs, ce});
        }
    }
    // This row's runs inside the window.
    DrawOneBitRLERunLine inside = *this;
    inside.clip(x0, x1);
    std::vector<Run> result;
    switch (op) {
        case or_: {
            // The two lists are simply joined; overlaps and order are settled by set_from_unsorted
            // at the end.
            result = inside.m_runs;
            result.insert(result.end(), arg.begin(), arg.end());
            break;
        }
        case and_: {
            size_t i = 0, j = 0;
            while (i < inside.m_runs.size() && j < arg.size()) {
                int s = std::max(inside.m_runs[i].x0, arg[j].x0);
                int e = std::min(inside.m_runs[i].x1, arg[j].x1);
                if (s < e) {
                    result.push_back({s, e});
                }
                // The run that ends first cannot meet anything further in the other list, so it is
                // the one to leave behind.
                if (inside.m_runs[i].x1 < arg[j].x1) {
                    ++i;
                } else {
                    ++j;
                }
            }
            break;
        }
        case not1_and2: {
            DrawOneBitRLERunLine t = inside;
            for (const Run& r : arg) {
                t.clear_span(r.x0, r.x1);
            }
            result = t.m_runs;
            break;
        }
        case not_operand2: {
            // x is the end of the part already covered, and the gaps from there become runs. In
            // window [0, 10) the run [2, 4) turns into [0, 2) and [4, 10).
            int x = x0;
            for (const Run& r : inside.m_runs) {
                if (r.x0 > x) {
                    result.push_back({x, r.x0});
                }
                x = r.x1;
            }
            if (x < x1) {
                result.push_back({x, x1});
            }
            break;
        }
    }
    // What is left outside the window is added back to the result. Merging then heals cuts at the
    // window's edges: [0, 6) with window [2, 4) comes as three pieces and, if the middle stays
    // set, ends as one run again.
    clear_span(x0, x1);
    for (const Run& r : m_runs) {
        result.push_back(r);
    }
    set_from_unsorted(result);
}

void DrawOneBitRLERunLine::set_from_unsorted(std::vector<Run>& runs) {
    // Sorts the caller's vector in place. After that a run can only join the last one stored: [5,
    // 8), [0, 3), [3, 4) become [0, 4) and [5, 8). Empty runs are dropped.
    std::sort(runs.begin(), runs.end(), [](const Run& p, const Run& q) { return p.x0 < q.x0; });
    m_runs.clear();
    for (const Run& r : runs) {
        if (r.x1 <= r.x0) {
            continue;
        }
        if (!m_runs.empty() && r.x0 <= m_runs.back().x1) {
            m_runs.back().x1 = std::max(m_runs.back().x1, r.x1);
        } else {
            m_runs.push_back(r);
        }
    }
}

/*
 * Keeps a one-bit mask as rows of sorted runs and does its work by handing rows to the run line,
 * which sets, clears, clips and combines them. Input is cut to the mask first, so stored runs stay
 * within [0, width). Widening and flood filling gather runs per row and let set_from_unsorted put
 * them in sorted, merged form. Caller offsets are added in 64 bits so that extreme values do not
 * wrap before they are clipped.
 */
#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"

#include <algorithm>
#include <numeric>

#include "platform/krvlib/IntPoint2List.h"

namespace {

const DrawOneBitRLERunLine empty_line;

// Points visited entries at their grandparent while climbing, so later lookups get shorter. A root
// is its own parent, and i must be a valid index.
int find_root(std::vector<int>& parent, int i) {
    while (parent[static_cast<size_t>(i)] != i) {
        int p = parent[static_cast<size_t>(i)];
        parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(p)];
        i = p;
    }
    return i;
}

}  // namespace

// m_lines takes its size from m_height, so m_height must stay declared before m_lines in the
// class.
DrawOneBitRLERunArray::DrawOneBitRLERunArray(int w, int h, int fill)
    : m_width(std::max(0, w)), m_height(std::max(0, h)), m_lines(static_cast<size_t>(m_height)) {
    if (fill != 0 && m_width > 0) {
        for (auto& line : m_lines) {
            line.set_span(0, m_width);
        }
    }
}

// Stamps each source run onto the rows within reach, widened at both ends by the disc's half-width
// at that row distance. With d = 1.4 the squared radius is 1.96, so the half-width is 1 on the
// same row and 0 one row away: a single pixel becomes a plus shape.
DrawOneBitRLERunArray::DrawOneBitRLERunArray(const DrawOneBitRLERunArray& mask, double d)
    : DrawOneBitRLERunArray(mask.m_width, mask.m_height, 0) {
    if (!(d >= 1.0)) {  // also catches NaN
        m_lines = mask.m_lines;
        return;
    }
    // Past the mask's own size a larger disc changes nothing.
    double dc = std::min(d, static_cast<double>(std::max(m_width, m_height)) + 1.0);
    // The small slack keeps pixels at exactly distance d when d is a rounded square root whose
    // square falls just under a whole number.
    double d2 = dc * dc + 1e-9;
    int reach = static_cast<int>(dc);
    // Half-width of the disc on each row offset.
    std::vector<int> half(static_cast<size_t>(reach) + 1);
    for (int dy = 0; dy <= reach; ++dy) {
        int k = 0;
        while (k < reach && static_cast<double>((k + 1) * (k + 1) + dy * dy) <= d2) {
            ++k;
        }
        half[static_cast<size_t>(dy)] = k;
    }
    // Stamped runs overlap and arrive out of order, so they are gathered per target row and merged
    // once at the end.
    std::vector<std::vector<DrawOneBitRLERunLine::Run>> rows(static_cast<size_t>(m_height));
    for (int y = 0; y < m_height; ++y) {
        for (const auto& r : mask.m_lines[static_cast<size_t>(y)].inq_runs()) {
            for (int dy = -reach; dy <= reach; ++dy) {
                int ty = y + dy;
                if (ty < 0 || ty >= m_height) {
                    continue;
                }
                int hw = half[static_cast<size_t>(std::abs(dy))];
                if (dy != 0 && static_cast<double>(dy * dy) > d2) {
                    continue;
                }
                int x0 = std::max(0, r.x0 - hw);
                int x1 = std::min(m_width, r.x1 + hw);
                if (x0 < x1) {
                    rows[static_cast<size_t>(ty)].push_back({x0, x1});
                }
            }
        }
    }
    for (int y = 0; y < m_height; ++y) {
        m_lines[static_cast<size_t>(y)].set_from_unsorted(rows[static_cast<size_t>(y)]);
    }
}

namespace {
// A rectangle's side in 64 bits; 0 for an empty rectangle or a side past
// 65535 pixels (no drawing is larger), so hostile rectangles never allocate.
int side(long long a, long long b) {
    long long s = b - a;
    return s <= 0 || s > 65535 ? 0 : static_cast<int>(s);
}
}  // namespace

// Both sides are tested for both dimensions, so a rectangle that is empty on one axis gives 0 x 0
// instead of keeping its other side.
DrawOneBitRLERunArray::DrawOneBitRLERunArray(const DrawOneBitRLERunArray& mask, const IntRect& r)
    : DrawOneBitRLERunArray(side(r.x1, r.x2) && side(r.y1, r.y2) ? side(r.x1, r.x2) : 0,
                            side(r.x1, r.x2) && side(r.y1, r.y2) ? side(r.y1, r.y2) : 0, 0) {
    for (int y = 0; y < m_height; ++y) {
        long long sy = static_cast<long long>(r.y1) + y;
        if (sy < 0 || sy >= mask.m_height) {
            continue;
        }
        // The new row is empty, so or_ acts as a copy. The shift of -r.x1 brings source column
        // r.x1 to 0: with r.x1 = 10, column 12 lands on column 2.
        m_lines[static_cast<size_t>(y)].combine(mask.m_lines[static_cast<size_t>(sy)],
                                                -static_cast<long long>(r.x1), 0, m_width,
                                                DrawOneBitRLERunLine::or_);
    }
}

const DrawOneBitRLERunLine& DrawOneBitRLERunArray::inq_line(int y) const {
    // The shared empty row lets flood_fill walk a seed mask that has fewer rows than this one
    // without checking its height.
    if (y < 0 || y >= m_height) {
        return empty_line;
    }
    return m_lines[static_cast<size_t>(y)];
}

bool DrawOneBitRLERunArray::is_set(int x, int y) const {
    if (x < 0 || x >= m_width || y < 0 || y >= m_height) {
        return false;
    }
    return m_lines[static_cast<size_t>(y)].is_set(x);
}

int DrawOneBitRLERunArray::count_set() const {
    int n = 0;
    for (const auto& line : m_lines) {
        n += line.count_set();
    }
    return n;
}

IntRect DrawOneBitRLERunArray::pixels_set() const {
    IntRect out;
    bool any = false;
    for (int y = 0; y < m_height; ++y) {
        const auto& runs = m_lines[static_cast<size_t>(y)].inq_runs();
        if (runs.empty()) {
            continue;
        }
        if (!any) {
            // The arguments run top, bottom, left, right. Runs are sorted, so the first start and
            // the last end bound a row, and rows rise, so later ones move only the top upward. Set
            // rows 2 and 5 give y1 = 2 and y2 = 6.
            out = IntRect(y + 1, y, runs.front().x0, runs.back().x1);
            any = true;
        } else {
            out.x1 = std::min(out.x1, runs.front().x0);
            out.x2 = std::max(out.x2, runs.back().x1);
            out.y2 = y + 1;
        }
    }
    return out;
}

void DrawOneBitRLERunArray::set_pixel(int x, int y, bool value) {
    if (x < 0 || x >= m_width || y < 0 || y >= m_height) {
        return;
    }
    if (value) {
        m_lines[static_cast<size_t>(y)].set_span(x, x + 1);
    } else {
        m_lines[static_cast<size_t>(y)].clear_span(x, x + 1);
    }
}

void DrawOneBitRLERunArray::set_rect(const IntRect& r, bool value) {
    // Clipping before the loop is what keeps y a valid row index.
    IntRect c = r.intersection(IntRect(m_height, 0, 0, m_width));
    for (int y = c.y1; y < c.y2; ++y) {
        if (value) {
            m_lines[static_cast<size_t>(y)].set_span(c.x1, c.x2);
        } else {
            m_lines[static_cast<size_t>(y)].clear_span(c.x1, c.x2);
        }
    }
}

void DrawOneBitRLERunArray::draw_line_into(const IntPoint2List& pixels, bool set, ChangeRecorder*) {
    for (const IntVector2& p : pixels) {
        set_pixel(p.x, p.y, set);
    }
}

void DrawOneBitRLERunArray::draw_line_into(const DrawOneBitRLERunArray& a, const IntVector2& offset,
                                           DrawOneBitRLERunLine::Op op) {
    // The window is a's rectangle cut to this mask, for example [0, 3) when a is 5 wide at
    // offset.x = -2. It matters because and_ and not_operand2 also change pixels where a is unset;
    // over the whole row they would alter pixels beside a.
    long long x0 = std::max<long long>(0, offset.x);
    long long x1 = std::min<long long>(m_width, static_cast<long long>(offset.x) + a.m_width);
    if (x1 <= x0) {
        return;
    }
    for (int ay = 0; ay < a.m_height; ++ay) {
        long long y = static_cast<long long>(offset.y) + ay;
        if (y < 0 || y >= m_height) {
            continue;
        }
        m_lines[static_cast<size_t>(y)].combine(a.m_lines[static_cast<size_t>(ay)], offset.x,
                                                static_cast<int>(x0), static_cast<int>(x1), op);
    }
}

// Works in three passes: number the runs and join those that touch in adjacent rows, mark the
// roots of groups the seed hits, then copy out the runs whose root is marked.
std::unique_ptr<DrawOneBitRLERunArray> DrawOneBitRLERunArray::flood_fill(
    const DrawOneBitRLERunArray& seed) const {
    // Union-find over runs, 8-connected between adjacent rows.
    std::vector<int> row_start(static_cast<size_t>(m_height) + 1, 0);
    for (int y = 0; y < m_height; ++y) {
        // Running totals give each run one index across the mask. Rows with 2, 0 and 3 runs give
        // 0, 2, 2, 5, so run j of the third row is 2 + j. The extra last entry is the total, and
        // is 0 for a mask without rows.
        row_start[static_cast<size_t>(y) + 1] =
            row_start[static_cast<size_t>(y)] +
            static_cast<int>(m_lines[static_cast<size_t>(y)].inq_runs().size());
    }
    int n = row_start.back();
    std::vector<int> parent(static_cast<size_t>(n));
    std::iota(parent.begin(), parent.end(), 0);
    for (int y = 1; y < m_height; ++y) {
        const auto& lo = m_lines[static_cast<size_t>(y) - 1].inq_runs();
        const auto& hi = m_lines[static_cast<size_t>(y)].inq_runs();
        size_t i = 0, j = 0;
        while (i < lo.size() && j < hi.size()) {
            // The comparisons include equality because runs are half-open: [0, 2) below [2, 4)
            // meet diagonally at pixels 1 and 2, which counts as connected.
            if (lo[i].x0 <= hi[j].x1 && hi[j].x0 <= lo[i].x1) {
                int a =
                    find_root(parent, row_start[static_cast<size_t>(y) - 1] + static_cast<int>(i));
                int b = find_root(parent, row_start[static_cast<size_t>(y)] + static_cast<int>(j));
                if (a != b) {
                    // The smaller index becomes the root, so parents never point to a higher index
                    // and no cycle can form.
                    parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
                }
            }
            // The run that ends first can be passed: runs in a row never touch, so the next one in
            // the other row starts beyond its reach.
            if (lo[i].x1 < hi[j].x1) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    std::vector<char> chosen(static_cast<size_t>(n), 0);
    for (int y = 0; y < m_height; ++y) {
        const auto& runs = m_lines[static_cast<size_t>(y)].inq_runs();
        const auto& sruns = seed.inq_line(y).inq_runs();
        size_t i = 0, j = 0;
        while (i < runs.size() && j < sruns.size()) {
            // Strict comparisons here, unlike above: the seed must share a pixel with the run, and
            // lying next to it is not enough.
            if (runs[i].x0 < sruns[j].x1 && sruns[j].x0 < runs[i].x1) {
                chosen[static_cast<size_t>(find_root(
                    parent, row_start[static_cast<size_t>(y)] + static_cast<int>(i)))] = 1;
            }
            if (runs[i].x1 < sruns[j].x1) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    auto out = std::make_unique<DrawOneBitRLERunArray>(m_width, m_height, 0);
    for (int y = 0; y < m_height; ++y) {
        const auto& runs = m_lines[static_cast<size_t>(y)].inq_runs();
        std::vector<DrawOneBitRLERunLine::Run> keep;
        for (size_t i = 0; i < runs.size(); ++i) {
            int root = find_root(parent, row_start[static_cast<size_t>(y)] + static_cast<int>(i));
            if (chosen[static_cast<size_t>(root)]) {
                keep.push_back(runs[i]);
            }
        }
        // The kept runs are a subset of a valid row in its old order, so this stores them
        // unchanged.
        out->m_lines[static_cast<size_t>(y)].set_from_unsorted(keep);
    }
    return out;
}

std::unique_ptr<DrawOneBitRLERunArray> DrawOneBitRLERunArray::flood_fill(
    const IntVector2& seed) const {
    DrawOneBitRLERunArray s(m_width, m_height, 0);
    // A seed outside the mask is ignored here, which leaves the seed mask empty and so gives an
    // empty result.
    s.set_pixel(seed.x, seed.y, true);
    return flood_fill(s);
}

void DrawOneBitRLERunArray::set_line(int y, const DrawOneBitRLERunLine& line) {
    if (y < 0 || y >= m_height) {
        return;
    }
    DrawOneBitRLERunLine copy = line;
    // The copy is clipped so that the stored row keeps within the width, as pixels_set and the
    // comparison of masks expect.
    copy.clip(0, m_width);
    m_lines[static_cast<size_t>(y)] = copy;
}

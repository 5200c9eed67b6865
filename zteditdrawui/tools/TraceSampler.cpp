/*
 * Finds a line's width by crossing it from an edge pixel to the far edge, then sliding along that
 * edge to the point nearest the start. sample_width sets up the window and its cells, gets the
 * first edge pixel from find_edge and sends two walkers along the edge, measuring as they go; the
 * most frequent value wins. The steps share m_cells and m_generation: a visit closes a pixel while
 * its mark is at least the current generation, so raising the number reopens older visits and
 * setting it back closes them again.
 */
#include "zteditdrawui/tools/TraceSampler.h"

#include <algorithm>
#include <cmath>

#include "platform/rasterkit/KRVPixmap.h"

namespace {

// Neighbour offsets (column, row; rows from the top) in neighbour order.
constexpr int off_x[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
// The order runs clockwise from the upper left, so k + 1 is a turn of 45 degrees and k + 4 is the
// opposite direction.
constexpr int off_y[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

// The double modulo lets callers add negative turns: k = -3 gives 5.
IntVector2 neighbour(const IntVector2& p, int k) {
    k = ((k % 8) + 8) % 8;
    return IntVector2(p.x + off_x[k], p.y + off_y[k]);
}

// Gives -1 when the pixels are equal or not adjacent.
int direction(const IntVector2& from, const IntVector2& to) {
    for (int k = 0; k < 8; ++k) {
        if (to.x - from.x == off_x[k] && to.y - from.y == off_y[k]) {
            return k;
        }
    }
    return -1;
}

int distance2(const IntVector2& a, const IntVector2& b) {
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool white_at(const KRVPixmap& p, int col, int row) {
    if (col < 0 || row < 0 || col >= p.inq_width() || row >= p.inq_height()) {
        return true;
    }
    // Only 255 is white; a grey of 254 already counts as line.
    return p.inq_row_RO(row)[col] == 255;
}

}  // namespace

std::optional<IntVector2> TraceSampler::find_line_pixel(const KRVPixmap& p, bool want_white,
                                                        const IntVector2& s) {
    const int w = p.inq_width();
    const int h = p.inq_height();
    if (s.x < 0 || s.y < 0 || s.x >= w || s.y >= h) {
        return std::nullopt;
    }
    auto wanted = [&](int c, int r) { return white_at(p, c, r) == want_white; };
    if (wanted(s.x, s.y)) {
        return s;
    }
    // Rings are squares around s. The sides are tried in the order top, left, right, bottom, and
    // the first side with a match ends the search.
    for (int r = 1; r <= max_ring; ++r) {
        const int left = std::max(0, s.x - r);
        const int right = std::min(w - 1, s.x + r);
        const int top = std::max(0, s.y - r);
        const int bottom = std::min(h - 1, s.y + r);
        std::optional<IntVector2> found;
        // A side that was clamped to the pixmap does not lie on this ring and is skipped: with s.y
        // = 2 and r = 5, top is 0 and not -3.
        if (top == s.y - r) {
            for (int c = left; c < right; ++c) {
                if (wanted(c, top)) {
                    // There is no break, so the last match along the side is the one returned.
                    found = IntVector2(c, top);
                }
            }
        }
        if (!found && left == s.x - r) {
            for (int row = top; row < bottom; ++row) {
                if (wanted(left, row)) {
                    found = IntVector2(left, row);
                }
            }
        }
        if (!found && right == s.x + r) {
            for (int row = top; row < bottom; ++row) {
                if (wanted(right, row)) {
                    found = IntVector2(right, row);
                }
            }
        }
        if (!found && bottom == s.y + r) {
            for (int c = left; c < right; ++c) {
                if (wanted(c, bottom)) {
                    found = IntVector2(c, bottom);
                }
            }
        }
        if (found) {
            return found;
        }
    }
    return std::nullopt;
}

int TraceSampler::most_frequent(const std::vector<int>& values) {
    std::vector<bool> counted(values.size(), false);
    int best = 0;
    int best_count = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        // Values equal to an earlier one were counted with it. For 5, 7, 7, 5 the 5 reaches 2
        // first, and the 7 with the same count does not replace it.
        if (counted[i]) {
            continue;
        }
        int count = 0;
        for (size_t j = i; j < values.size(); ++j) {
            if (!counted[j] && values[j] == values[i]) {
                counted[j] = true;
                ++count;
            }
        }
        if (count > best_count) {
            best_count = count;
            best = values[i];
        }
    }
    return best;
}

bool TraceSampler::in_window(const IntVector2& c) const {
    return c.x >= m_x0 && c.x <= m_x1 && c.y >= m_y0 && c.y <= m_y1;
}

bool TraceSampler::is_white_px(int col, int row) const {
    return white_at(*m_pixmap, col, row);
}

TraceSampler::Cell* TraceSampler::cell(const IntVector2& c) {
    if (!in_window(c)) {
        return nullptr;
    }
    // Row by row from the window's corner: with m_x0 = 10, m_y0 = 20 and 81 columns, pixel (12,
    // 21) is cell 83.
    return &m_cells[static_cast<size_t>(c.y - m_y0) * m_columns + (c.x - m_x0)];
}

int TraceSampler::flags(const IntVector2& c) {
    Cell* cl = cell(c);
    if (!cl) {
        // Outside the window: white and never entered.
        return white_flag | border_flag;
    }
    // A negative value means not classified yet. A line pixel whose one line neighbour is to the
    // right gets bit 3, that is 8, plus edge_flag; a white pixel gets no neighbour bits.
    if (cl->flags < 0) {
        int f = 0;
        if (is_white_px(c.x, c.y)) {
            f = white_flag;
        } else {
            for (int k = 0; k < 8; ++k) {
                if (!is_white_px(c.x + off_x[k], c.y + off_y[k])) {
                    f |= 1 << k;
                }
            }
            // One white neighbour, diagonal ones included, is enough to make an edge pixel.
            if ((f & 255) != 255) {
                f |= edge_flag;
            }
        }
        if (c.x == m_x0 || c.x == m_x1 || c.y == m_y0 || c.y == m_y1) {
            f |= border_flag;
        }
        cl->flags = f;
    }
    return cl->flags;
}

bool TraceSampler::closed(const IntVector2& c) {
    Cell* cl = cell(c);
    // The comparison is "at least" because measure_width sets the generation back: marks made
    // under the higher number must stay closed then.
    return !cl || (flags(c) & border_flag) || cl->visited >= m_generation;
}

void TraceSampler::set_visited(const IntVector2& c) {
    if (Cell* cl = cell(c)) {
        cl->visited = m_generation;
    }
}

void TraceSampler::clear_visited(const IntVector2& c) {
    if (Cell* cl = cell(c)) {
        // Generations start at 1, so 0 reads as not visited in all of them.
        cl->visited = 0;
    }
}

// Looks for an edge pixel between s and t. A white s leads to the halving search; a line pixel s
// is returned if it is an edge, and otherwise the nearest white pixel is found and the search runs
// once more from there. The depth limit stops a second restart.
std::optional<IntVector2> TraceSampler::find_edge(const IntVector2& s, const IntVector2& t,
                                                  int depth) {
    if (!in_window(s) || !in_window(t) || depth > 1) {
        return std::nullopt;
    }
    if (!is_line(s)) {
        if (is_edge(t)) {
            return t;
        }
        // Halving between white and line: at most one step per bit of the
        // window's size before the two ends meet.
        IntVector2 m((s.x + t.x) / 2, (s.y + t.y) / 2);
        const int bound = 4 * (m_columns + m_rows);
        // On the line m moves towards s, on white towards t: between 0 and 8 it starts at 4, then
        // goes to 2 or 6. The ends stay fixed, so m could swing between the same pixels, and the
        // bound ends that.
        for (int i = 0; i < bound && !is_edge(m); ++i) {
            const IntVector2 next = is_line(m) ? IntVector2((m.x + s.x) / 2, (m.y + s.y) / 2)
                                               : IntVector2((m.x + t.x) / 2, (m.y + t.y) / 2);
            // Integer halving has come to a standstill without meeting an edge.
            if (next == m) {
                return std::nullopt;
            }
            m = next;
        }
        return is_edge(m) ? std::optional<IntVector2>(m) : std::nullopt;
    }
    if (is_edge(s)) {
        return s;
    }
    const std::optional<IntVector2> w = find_line_pixel(*m_pixmap, true, s);
    if (!w) {
        return std::nullopt;
    }
    return find_edge(*w, s, depth + 1);
}

// The neighbour bits limit the search to line pixels, and the lowest open direction wins. A white
// p has no bits and gives nothing.
std::optional<IntVector2> TraceSampler::first_edge_neighbour(const IntVector2& p) {
    const int f = flags(p);
    for (int k = 0; k < 8; ++k) {
        if (!(f & (1 << k))) {
            continue;
        }
        const IntVector2 n = neighbour(p, k);
        if (!closed(n) && is_edge(n)) {
            return n;
        }
    }
    return std::nullopt;
}

bool TraceSampler::acceptable_step(const IntVector2& c) {
    return in_window(c) && !closed(c) && is_line(c) && (flags(c) & 255) != 0;
}

// Continues the step q to p, straight on first and then turning further to either side, but never
// straight back. Coming in direction 3, it tries 3, 2, 4, 1, 5, 0, 6.
std::optional<IntVector2> TraceSampler::next_line_pixel(const IntVector2& q, const IntVector2& p) {
    const int d = direction(q, p);
    if (d < 0) {
        return std::nullopt;
    }
    static constexpr int turns[7] = {0, -1, 1, -2, 2, -3, 3};
    for (int turn : turns) {
        const IntVector2 c = neighbour(p, d + turn);
        if (acceptable_step(c)) {
            return c;
        }
    }
    return std::nullopt;
}

// Walks from p through the line until a step leads from an interior pixel to an edge pixel, which
// is taken as the far side. The visit marks stay behind, so a repeated call has to find another
// route.
std::optional<IntVector2> TraceSampler::cross_line(const IntVector2& p) {
    set_visited(p);
    std::optional<IntVector2> first;
    const int f = flags(p);
    for (int k = 0; k < 8; ++k) {
        const IntVector2 n = neighbour(p, k);
        if (!(f & (1 << k)) || closed(n) || !is_line(n)) {
            continue;
        }
        // An interior neighbour is preferred, since it leads into the line; an edge neighbour may
        // only lead along it.
        if (is_interior(n)) {
            first = n;
            break;
        }
        if (!first) {
            first = n;
        }
    }
    if (!first) {
        return std::nullopt;
    }
    // Depth-first along the line: each frame is a step (q -> c) and the
    // next continuation of c to try.
    struct Frame {
        IntVector2 q, c;
        int next_turn;
    };
    static constexpr int turns[7] = {0, -1, 1, -2, 2, -3, 3};
    std::vector<Frame> stack;
    set_visited(*first);
    if (is_interior(p) && is_edge(*first)) {
        return first;
    }
    stack.push_back(Frame{p, *first, 0});
    while (!stack.empty()) {
        Frame& fr = stack.back();
        const int d = direction(fr.q, fr.c);
        std::optional<IntVector2> next;
        while (fr.next_turn < 7 && !next) {
            // next_turn is kept in the frame, so after a dead end the search resumes with the
            // first turn not yet tried.
            const IntVector2 cand = neighbour(fr.c, d + turns[fr.next_turn++]);
            if (acceptable_step(cand)) {
                next = cand;
            }
        }
        if (!next) {
            stack.pop_back();
            continue;
        }
        set_visited(*next);
        if (is_interior(fr.c) && is_edge(*next)) {
            return next;
        }
        // Copied out first, because push_back may move the stack and leave fr dangling.
        const IntVector2 c = fr.c;
        stack.push_back(Frame{c, *next, 0});
    }
    return std::nullopt;
}

bool TraceSampler::runs_across(const IntVector2& p, const IntVector2& far) {
    // Into the line at p: away from p's white neighbours.
    double nx = 0;
    double ny = 0;
    const int f = flags(p);
    // Each white neighbour pushes the sum the other way: white on the left adds (1, 0), pointing
    // right into the line.
    for (int k = 0; k < 8; ++k) {
        if (!(f & (1 << k))) {
            nx -= off_x[k];
            ny -= off_y[k];
        }
    }
    const double n = std::hypot(nx, ny);
    const double cx = far.x - p.x;
    const double cy = far.y - p.y;
    const double c = std::hypot(cx, cy);
    // White on opposite sides cancels out and leaves no direction to test against, so the chord is
    // accepted. Otherwise it must lie within 60 degrees of the inward direction, whose cosine is
    // the 0.5 below.
    if (n == 0 || c == 0) {
        return true;
    }
    // A chord that runs along the line rather than across it (a retry that
    // wandered along a thin line) is no width.
    return (nx * cx + ny * cy) >= 0.5 * n * c;
}

std::optional<int> TraceSampler::measure_once(const IntVector2& p) {
    const std::optional<IntVector2> far = cross_line(p);
    if (!far) {
        return std::nullopt;
    }
    // Reopens the pixels marked by the crossing, so that the walk along the far edge may use them.
    ++m_generation;
    IntVector2 best = *far;
    for (int attempt = 0; attempt < 7; ++attempt) {
        best = *far;
        int best_d = distance2(best, p);
        // Passes from the nearest pixel so far until one cannot move: a pass
        // that went the wrong way along the far edge has closed that way,
        // so the next one tries the other (the crossing may have run
        // slantwise, and the foot of the perpendicular lies either way).
        for (;;) {
            bool moved = false;
            IntVector2 cur = best;
            // The walk goes on even while the distance grows; best keeps the nearest pixel passed.
            while (const std::optional<IntVector2> nx = first_edge_neighbour(cur)) {
                set_visited(*nx);
                moved = true;
                cur = *nx;
                const int dd = distance2(cur, p);
                if (dd < best_d) {
                    best = cur;
                    best_d = dd;
                }
            }
            if (!moved) {
                break;
            }
        }
        if (best != p) {
            if (!runs_across(p, best)) {
                return std::nullopt;
            }
            // Adding 1 counts both end pixels: from column 3 to column 9 the distance is 6 and the
            // width 7. Widths of 3 or less are rejected.
            const int w = static_cast<int>(std::sqrt(static_cast<double>(best_d)) + 1.0);
            return w > 3 ? std::optional<int>(w) : std::nullopt;
        }
        // The walk came round to p itself, and distance 0 is no width. The next attempt starts
        // from the far pixel again, with the pixels walked so far still closed.
        clear_visited(p);
    }
    return std::nullopt;
}

std::optional<int> TraceSampler::measure_width(const IntVector2& p) {
    const int kept = m_generation;
    for (int i = 0; i < 7; ++i) {
        // Back to the starting generation, under which the marks of failed attempts are closed, so
        // each retry is pushed onto a different route.
        m_generation = kept;
        const std::optional<int> w = measure_once(p);
        if (w && *w >= 4) {
            return w;
        }
    }
    return std::nullopt;
}

bool TraceSampler::sample_width(const KRVPixmap& p, const IntVector2& t, const IntVector2& s) {
    m_width = 0;
    m_generation = 1;
    m_pixmap = &p;
    const int last_col = p.inq_width() - 1;
    const int last_row = p.inq_height() - 1;
    m_x0 = std::clamp(t.x - m_half_size, 0, std::max(0, last_col));
    m_x1 = std::clamp(t.x + m_half_size, 0, std::max(0, last_col));
    m_y0 = std::clamp(t.y - m_half_size, 0, std::max(0, last_row));
    m_y1 = std::clamp(t.y + m_half_size, 0, std::max(0, last_row));
    // A window of a single column or row has nothing to cross.
    if (m_x0 >= m_x1 || m_y0 >= m_y1) {
        return false;
    }
    m_columns = m_x1 - m_x0 + 1;
    m_rows = m_y1 - m_y0 + 1;
    m_cells.assign(static_cast<size_t>(m_columns) * m_rows, Cell{});

    const std::optional<IntVector2> e0 = find_edge(s, t);
    if (!e0) {
        m_cells.clear();
        return false;
    }
    std::vector<int> measured;
    const std::optional<int> first = measure_width(*e0);
    if (first) {
        measured.push_back(*first);
    }
    // Opens the pixels used by the first measurement to the walkers.
    ++m_generation;

    struct Walker {
        std::optional<IntVector2> pos;
        IntVector2 prev;
        bool active = false;
    };
    Walker walkers[2];
    walkers[0].pos = first_edge_neighbour(*e0);
    if (walkers[0].pos) {
        // Stepping from the first walker's pixel through the start edge sends the second walker
        // off on the other side.
        walkers[1].pos = next_line_pixel(*walkers[0].pos, *e0);
    }
    for (Walker& w : walkers) {
        w.prev = *e0;
        w.active = w.pos.has_value();
    }
    // Visits from older generations reopen as the generation rises, so the
    // rounds are bounded by the window's size as well.
    const int max_rounds = m_columns * m_rows;
    // Ends when both walkers are stuck, ten widths are collected or the round limit is reached.
    for (int round = 0;
         round < max_rounds && (walkers[0].active || walkers[1].active) && measured.size() < 10;
         ++round) {
        for (Walker& w : walkers) {
            // Tests the position, not active: a stuck walker keeps its place and tries again while
            // the other one runs, as a raised generation may have opened pixels.
            if (!w.pos || measured.size() >= 10) {
                continue;
            }
            // The next pixel is chosen before measuring, because measure_width leaves marks that
            // could close the way on.
            std::optional<IntVector2> next = next_line_pixel(w.prev, *w.pos);
            set_visited(w.prev);
            // The step may land inside the line; an open edge neighbour brings the walker back to
            // the edge.
            if (next && !is_edge(*next)) {
                next = first_edge_neighbour(*next);
            }
            if (const std::optional<int> m = measure_width(*w.pos)) {
                measured.push_back(*m);
            }
            w.active = next.has_value();
            if (next) {
                w.prev = *w.pos;
                w.pos = next;
            }
        }
    }
    const int best = most_frequent(measured);
    if (best > 0) {
        m_width = best;
    }
    m_cells.clear();
    // Reports the start edge alone: m_width may have been set from the walkers' values even when
    // this is false.
    return first.has_value();
}

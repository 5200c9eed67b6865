/*
 * Turns a rectangle of drawing pixels into an RGBA pixmap at a rational zoom, repeating pixels to
 * magnify and averaging them to reduce. update fixes the area and output size, calls prepare, and
 * then fills the output rows in parallel by one of three routes: clearing them, averaging a grey
 * plane, or composing drawing rows and reducing them. The column map and the mean table are built
 * once beforehand and only read by the threads, while scratch buffers belong to one run of rows.
 * Drawing rows count upwards and pixmap rows downwards, so each route that reads pixels flips the
 * row number. The result waits in m_out until get_allocated_pixmap takes it.
 */
#include "platform/pgfvui/DrawableUpdate.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"

namespace {

// Which drawing columns (relative to the area) make each output column.
struct Columns {
    std::vector<int> c0;
    std::vector<int> c1;
    // Every output column comes from exactly one drawing column.
    bool single = true;
};

// Column x covers drawing columns x * xr / xm up to, not including, (x + 1) * xr / xm, with at
// least one column and none past sw. At 1/3 with sw 10, w is 3 and the spans are 0-3, 3-6 and 6-9,
// so drawing column 9 is not shown. At 2/3 the spans alternate between one and two columns, which
// clears single. The products are taken in 64 bits so that wide areas cannot overflow.
Columns columns_of(int w, int sw, int xm, int xr) {
    Columns c;
    c.c0.resize(static_cast<size_t>(w));
    c.c1.resize(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        const int c0 = static_cast<int>(static_cast<int64_t>(x) * xr / xm);
        const int c1 = static_cast<int>(static_cast<int64_t>(x + 1) * xr / xm);
        c.c0[static_cast<size_t>(x)] = c0;
        c.c1[static_cast<size_t>(x)] = std::min(sw, std::max(c0 + 1, c1));
        c.single = c.single && c.c1[static_cast<size_t>(x)] - c0 == 1;
    }
    return c;
}

// The drawing rows (relative to the area) of output row `row` of h.
void rows_of(int row, int h, int sh, int ym, int yr, int* sy0, int* n) {
    // Output rows run from the top but area rows from the bottom. With h 3, sh 6 and a reduction
    // of 2, row 0 becomes py 2 and covers drawing rows 4 and 5.
    const int py = h - 1 - row;
    const int y0 = static_cast<int>(static_cast<int64_t>(py) * yr / ym);
    const int y1 =
        std::min(sh, std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(py + 1) * yr / ym)));
    *sy0 = y0;
    *n = y1 - y0;
}

// The rounded mean of a sum of cnt samples, by table for the one count a
// zoom's whole cells have when the table is smaller than the means asked
// for (uses).
class Mean {
  public:
    Mean(unsigned cell, int64_t uses) : m_cell(cell) {
        // The table has an entry for each sum from 0 to 255 * cell, so a lookup needs no bounds
        // check as long as the samples are bytes. A cell of 9 takes 2296 entries, and a sum of 40
        // gives (40 + 4) / 9 = 4.
        if (cell > 1 && cell <= 1024 && 255 * int64_t{cell} < uses) {
            m_table.resize(255 * cell + 1);
            for (unsigned sum = 0; sum < m_table.size(); ++sum) {
                m_table[sum] = static_cast<uint8_t>((sum + cell / 2) / cell);
            }
        }
    }
    uint8_t operator()(unsigned sum, unsigned cnt) const {
        // Zooms that are not whole reductions have cells of differing counts; those that don't
        // match m_cell are divided out with the same rounding, so both ways give the same byte.
        if (cnt == m_cell && !m_table.empty()) {
            return m_table[sum];
        }
        return static_cast<uint8_t>(cnt ? (sum + cnt / 2) / cnt : 0);
    }

  private:
    unsigned m_cell;
    std::vector<uint8_t> m_table;
};

// Reads a pixel as one word through memcpy, which needs no alignment. The word is only compared or
// copied back, so byte order does not matter.
uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// One output row from the n composed drawing rows of width sw.
void reduce_row(const uint8_t* rows, int n, int sw, const Columns& cols, const Mean& mean,
                uint8_t* px, int w) {
    // With one row and one column per cell there is nothing to average, so pixels are copied
    // whole.
    if (n == 1 && cols.single) {
        if (w == sw) {
            std::memcpy(px, rows, static_cast<size_t>(w) * 4);
            return;
        }
        for (int x = 0; x < w; ++x, px += 4) {
            std::memcpy(px, rows + static_cast<size_t>(cols.c0[static_cast<size_t>(x)]) * 4, 4);
        }
        return;
    }
    const size_t stride = static_cast<size_t>(sw) * 4;
    for (int x = 0; x < w; ++x, px += 4) {
        const int c0 = cols.c0[static_cast<size_t>(x)];
        const int c1 = cols.c1[static_cast<size_t>(x)];
        const uint8_t* first = rows + static_cast<size_t>(c0) * 4;
        if (n == 2 && c1 - c0 == 2) {
            // Halving both ways, the common fit-to-window case; paper and
            // paint make most cells one colour.
            const uint8_t* b = first + stride;
            const uint32_t q = load32(first);
            if (q == load32(first + 4) && q == load32(b) && q == load32(b + 4)) {
                std::memcpy(px, &q, 4);
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                // Adding 2 before the shift rounds as Mean does for four samples: 1, 2, 2, 2 sum
                // to 7, and 9 >> 2 is 2.
                px[k] = static_cast<uint8_t>(
                    (unsigned(first[k]) + first[k + 4] + b[k] + b[k + 4] + 2) >> 2);
            }
            continue;
        }
        const uint32_t q = load32(first);
        bool uniform = true;
        unsigned sum[4] = {0, 0, 0, 0};
        for (int i = 0; i < n; ++i) {
            const uint8_t* c = first + i * stride;
            for (int sx = c0; sx < c1; ++sx, c += 4) {
                uniform = uniform && load32(c) == q;
                for (int k = 0; k < 4; ++k) {
                    sum[k] += c[k];
                }
            }
        }
        // The rounded mean of equal samples is the sample itself, so copying q gives the bytes the
        // division would.
        if (uniform) {
            std::memcpy(px, &q, 4);
            continue;
        }
        const unsigned cnt = static_cast<unsigned>(n * (c1 - c0));
        for (int k = 0; k < 4; ++k) {
            px[k] = mean(sum[k], cnt);
        }
    }
}

// The column sums of runs of grey rows. Eight columns ride in two words of
// four 16-bit lanes (the even and the odd columns), which hold 257 rows of
// 255 before they are folded into the 32-bit sums.
class ColumnSums {
  public:
    // Holds scratch that each call to sum overwrites, so an object must stay on one thread, and
    // the pointer sum returns is good only until the next call.
    explicit ColumnSums(int width)
        : m_width(width),
          m_sums(static_cast<size_t>(width)),
          m_lanes(static_cast<size_t>(width / 8) * 2) {}

    // The sums of count rows; row_at(i) answers row i's first column.
    template <typename RowAt>
    const uint32_t* sum(int count, const RowAt& row_at) {
        static_assert(std::endian::native == std::endian::little,
                      "the lanes take column 8b + j from byte j of a word");
        constexpr uint64_t low_bytes = 0x00FF00FF00FF00FFu;
        // 257 * 255 is 65535, the most a 16-bit lane can hold; one more full row would carry into
        // the neighbouring column's lane.
        constexpr int max_group = 257;
        const int blocks = m_width / 8;
        std::fill(m_sums.begin(), m_sums.end(), 0u);
        for (int done = 0; done < count;) {
            const int group = std::min(count - done, max_group);
            std::fill(m_lanes.begin(), m_lanes.end(), 0u);
            for (int i = 0; i < group; ++i) {
                const uint8_t* src = row_at(done + i);
                uint64_t* lane = m_lanes.data();
                for (int b = 0; b < blocks; ++b, lane += 2) {
                    uint64_t v;
                    std::memcpy(&v, src + 8 * b, 8);
                    // Masking keeps bytes 0, 2, 4 and 6, each with an empty byte above it to grow
                    // into; shifting by 8 first does the same for bytes 1, 3, 5 and 7.
                    lane[0] += v & low_bytes;
                    lane[1] += (v >> 8) & low_bytes;
                }
                // The last width % 8 columns don't fill a word and go straight to the 32-bit sums,
                // so no read passes the end of the row.
                for (int c = blocks * 8; c < m_width; ++c) {
                    m_sums[static_cast<size_t>(c)] += src[c];
                }
            }
            for (int b = 0; b < blocks; ++b) {
                const uint64_t even = m_lanes[static_cast<size_t>(2 * b)];
                const uint64_t odd = m_lanes[static_cast<size_t>(2 * b + 1)];
                uint32_t* s = m_sums.data() + 8 * b;
                for (int k = 0; k < 4; ++k) {
                    // Lane k of the even word is column 8b + 2k, and lane k of the odd word is the
                    // column after it.
                    s[2 * k] += static_cast<uint32_t>((even >> (16 * k)) & 0xFFFF);
                    s[2 * k + 1] += static_cast<uint32_t>((odd >> (16 * k)) & 0xFFFF);
                }
            }
            done += group;
        }
        return m_sums.data();
    }

  private:
    int m_width;
    std::vector<uint32_t> m_sums;
    std::vector<uint64_t> m_lanes;
};

}  // namespace

// The drawing is held by plain pointer and not owned, so it must stay alive for as long as this
// object uses it.
DrawableUpdate::DrawableUpdate(const Drawing* drawing, const IntZoom2& zoom,
                               const IntVector2& offset)
    : m_drawing(drawing), m_zoom(zoom), m_offset(offset) {}

DrawableUpdate::~DrawableUpdate() = default;

void DrawableUpdate::set_area(const IntRect& area) {
    m_has_area = true;
    m_area = area;
}

void DrawableUpdate::set_target(std::unique_ptr<KRVPixmap> pixmap) {
    m_target = std::move(pixmap);
}

IntRect DrawableUpdate::inq_area() const {
    if (!m_drawing) {
        return IntRect();
    }
    const int dw = m_drawing->inq_width();
    const int dh = m_drawing->inq_height();
    // The default rectangle may start outside the drawing, since the offset is unchecked; clamping
    // each edge separately brings it in. An offset of -5 starts the area at column 0, and one past
    // the right edge leaves it empty.
    IntRect a = m_has_area ? m_area : IntRect(m_offset, IntVector2(dw, dh));
    a.x1 = std::clamp(a.x1, 0, dw);
    a.x2 = std::clamp(a.x2, 0, dw);
    a.y1 = std::clamp(a.y1, 0, dh);
    a.y2 = std::clamp(a.y2, 0, dh);
    return a.rect_is_empty() ? IntRect() : a;
}

std::unique_ptr<DrawableUpdate::RowState> DrawableUpdate::new_row_state() const {
    return nullptr;
}

void DrawableUpdate::compose_row_with(int y, int x0, int x1, uint8_t* out, RowState*) const {
    compose_row(y, x0, x1, out);
}

const KRVPixmap* DrawableUpdate::inq_grey_look() const {
    return nullptr;
}

bool DrawableUpdate::inq_is_clear() const {
    return false;
}

void DrawableUpdate::finish_row(uint8_t*, int) const {}

void DrawableUpdate::finish(KRVPixmap&) {}

bool DrawableUpdate::update() {
    const IntRect a = inq_area();
    if (a.rect_is_empty()) {
        return false;
    }
    const int xm = m_zoom.inq_x_mag();
    const int xr = m_zoom.inq_x_red();
    const int ym = m_zoom.inq_y_mag();
    const int yr = m_zoom.inq_y_red();
    const int sw = a.get_width();
    const int sh = a.get_height();
    const int64_t w64 = static_cast<int64_t>(sw) * xm / xr;
    const int64_t h64 = static_cast<int64_t>(sh) * ym / yr;
    // The limits keep both sizes within int for the casts below. An area that reduces to less than
    // one pixel on an axis also ends here, such as 2 columns at 1/3. The target has not been taken
    // yet, so it stays for a later call.
    if (w64 <= 0 || h64 <= 0 || w64 > 65536 || h64 > 65536) {
        return false;
    }
    const int w = static_cast<int>(w64);
    const int h = static_cast<int>(h64);
    // The target is taken whether or not it fits, so it serves one render at most; an unsuitable
    // one is freed when its replacement is assigned.
    std::unique_ptr<KRVPixmap> out = std::move(m_target);
    if (!out || !out->inq_is_valid() || out->inq_width() != w || out->inq_height() != h ||
        out->inq_pixel_type() != kPixTypeRGBA8) {
        out = std::make_unique<KRVPixmap>(w, h, kPixTypeRGBA8);
    }
    if (!out->inq_is_valid()) {
        return false;
    }
    // Must come before the two questions below, because subclasses may settle their answers here.
    prepare();
    const Columns cols = columns_of(w, sw, xm, xr);
    // The cell is the pixel count of a whole reduction, 9 for 1/3 on both axes, and an axis that
    // magnifies counts as 1. The second argument is the number of output bytes, which decides
    // whether a table pays off.
    const Mean mean(static_cast<unsigned>(std::max(1, xr / xm) * std::max(1, yr / ym)),
                    w64 * h64 * 4);
    KRVPixmap* o = out.get();
    const int dh = m_drawing->inq_height();
    const KRVPixmap* grey = inq_grey_look();
    // The plane is indexed by the drawing's height and read up to column a.x2, so one of another
    // type or height, or too narrow, is dropped and the rows are composed instead.
    if (grey && (grey->inq_pixel_type() != kPixTypeGrey8 || grey->inq_height() != dh ||
                 grey->inq_width() < a.x2)) {
        grey = nullptr;
    }
    if (inq_is_clear()) {
        PixelParallel::for_range(h, 64, [&](int r0, int r1) {
            for (int row = r0; row < r1; ++row) {
                uint8_t* px = o->inq_row(row);
                std::memset(px, 0, static_cast<size_t>(w) * 4);
                finish_row(px, w);
            }
        });
    } else if (grey) {
        PixelParallel::for_range(h, 8, [&](int r0, int r1) {
            ColumnSums sums(sw);
            for (int row = r0; row < r1; ++row) {
                int sy0 = 0;
                int n = 0;
                rows_of(row, h, sh, ym, yr, &sy0, &n);
                // The plane is stored from the top: in a drawing 100 high, y 0 is plane row 99.
                // Adding a.x1 makes the columns relative to the area, as the column map expects.
                const uint8_t* src = grey->inq_row_RO(dh - 1 - (a.y1 + sy0)) + a.x1;
                const uint32_t* acc = nullptr;
                // The sums are skipped just when the pixel loop reads src directly, so acc is
                // never used while null.
                if (n > 1 || !cols.single) {
                    acc = sums.sum(n, [&](int i) {
                        return grey->inq_row_RO(dh - 1 - (a.y1 + sy0 + i)) + a.x1;
                    });
                }
                uint8_t* px = o->inq_row(row);
                for (int x = 0; x < w; ++x, px += 4) {
                    const int c0 = cols.c0[static_cast<size_t>(x)];
                    const int c1 = cols.c1[static_cast<size_t>(x)];
                    uint8_t g;
                    if (n == 1 && cols.single) {
                        g = src[c0];
                    } else {
                        unsigned sum = 0;
                        for (int c = c0; c < c1; ++c) {
                            sum += acc[static_cast<size_t>(c)];
                        }
                        g = mean(sum, static_cast<unsigned>(n * (c1 - c0)));
                    }
                    px[0] = px[1] = px[2] = g;
                    px[3] = 255;
                }
                // px has moved past the end of the row by now, so the row's start is fetched
                // again.
                finish_row(o->inq_row(row), w);
            }
        });
    } else {
        PixelParallel::for_range(h, 8, [&](int r0, int r1) {
            // State, row buffer and cache are made inside the range, so no two threads share them
            // and no locking is needed here.
            const std::unique_ptr<RowState> state = new_row_state();
            std::vector<uint8_t> rows;
            // No real row starts at -1, so the first pass always composes.
            int cached_y0 = -1;
            int cached_n = 0;
            for (int row = r0; row < r1; ++row) {
                int sy0 = 0;
                int n = 0;
                rows_of(row, h, sh, ym, yr, &sy0, &n);
                // Magnified rows repeat the row above them: compose it once.
                if (sy0 != cached_y0 || n != cached_n) {
                    // The composed rows lie end to end, sw * 4 bytes apart, which is the stride
                    // reduce_row steps by.
                    rows.resize(static_cast<size_t>(n) * sw * 4);
                    for (int i = 0; i < n; ++i) {
                        compose_row_with(a.y1 + sy0 + i, a.x1, a.x2,
                                         rows.data() + static_cast<size_t>(i) * sw * 4,
                                         state.get());
                    }
                    cached_y0 = sy0;
                    cached_n = n;
                }
                uint8_t* px = o->inq_row(row);
                reduce_row(rows.data(), n, sw, cols, mean, px, w);
                finish_row(px, w);
            }
        });
    }
    finish(*out);
    m_out = std::move(out);
    return true;
}

// Hands over ownership, so a second call gives null until another update succeeds.
std::unique_ptr<KRVPixmap> DrawableUpdate::get_allocated_pixmap() {
    return std::move(m_out);
}

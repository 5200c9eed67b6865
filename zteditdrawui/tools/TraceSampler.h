#pragma once
// TraceSampler: measures the width of a scanned line of a greyscale pixmap
// near a pixel, for Trace Sample.
//
// Everything it reads lies inside a window of (2 × half_size + 1) cells a
// side around the start pixel, clipped to the pixmap; pixels of the window's
// border are never entered, and neighbours beyond the pixmap read as white.
// Pixel classes are worked out once per pixel and cached; visits are told
// apart by a generation number instead of clearing the cells.
//
// Pixels are (column, row) with rows from the top.
#include <optional>
#include <vector>

#include "platform/krvlib/IntVector2.h"

class KRVPixmap;

class TraceSampler {
  public:
    static constexpr int default_half_size = 40;
    // How far (in rings) find_line_pixel looks.
    static constexpr int max_ring = 19;
    // Flags of a classified pixel: bits 0-7 line neighbours, then:
    static constexpr int white_flag = 256;
    static constexpr int edge_flag = 512;
    static constexpr int border_flag = 1024;

    explicit TraceSampler(int half_size = default_half_size) : m_half_size(half_size) {}

    // The nearest pixel of the wanted kind (white, or a line pixel) within
    // max_ring rings of s, searched ring by ring; none when s lies outside p
    // or nothing is found.
    static std::optional<IntVector2> find_line_pixel(const KRVPixmap& p, bool want_white,
                                                     const IntVector2& s);
    // Measures across the line at start pixel t (a line pixel) found from
    // the click s, and along it in both directions; true when the start
    // edge gave a measurement. The width is then inq_width().
    bool sample_width(const KRVPixmap& p, const IntVector2& t, const IntVector2& s);
    int inq_width() const { return m_width; }
    // The value measured most often, the first one measured on a tie; 0
    // for none.
    static int most_frequent(const std::vector<int>& values);

  private:
    struct Cell {
        int flags = -1;
        int visited = 0;
    };
    bool in_window(const IntVector2& c) const;
    Cell* cell(const IntVector2& c);
    int flags(const IntVector2& c);
    bool is_white_px(int col, int row) const;
    bool is_line(const IntVector2& c) { return !(flags(c) & white_flag); }
    bool is_edge(const IntVector2& c) { return is_line(c) && (flags(c) & edge_flag); }
    bool is_interior(const IntVector2& c) { return is_line(c) && !(flags(c) & edge_flag); }
    bool closed(const IntVector2& c);
    void set_visited(const IntVector2& c);
    void clear_visited(const IntVector2& c);
    std::optional<IntVector2> find_edge(const IntVector2& s, const IntVector2& t, int depth = 0);
    std::optional<IntVector2> first_edge_neighbour(const IntVector2& p);
    bool acceptable_step(const IntVector2& c);
    std::optional<IntVector2> next_line_pixel(const IntVector2& q, const IntVector2& p);
    std::optional<int> measure_width(const IntVector2& p);
    std::optional<int> measure_once(const IntVector2& p);
    std::optional<IntVector2> cross_line(const IntVector2& p);
    bool runs_across(const IntVector2& p, const IntVector2& far);

    int m_width = 0;
    int m_half_size;
    int m_x0 = 0, m_x1 = -1, m_y0 = 0, m_y1 = -1;
    const KRVPixmap* m_pixmap = nullptr;
    int m_columns = 0, m_rows = 0;
    int m_generation = 1;
    std::vector<Cell> m_cells;
};

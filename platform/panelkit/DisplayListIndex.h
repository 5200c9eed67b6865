#pragma once
// DisplayListIndex: a uniform grid over the bounds of a canvas's graphics,
// so that painting a small area asks only the graphics near it instead of
// walking the whole display list.
//
// The canvas keeps the index in step: insert when a graphic comes onto the
// list, remove when it leaves, update when its bounds may have changed
// (DisplayGraphic::need_redraw and set_bounds say so). The grid's cell size
// is chosen from the graphics present when it is built. Graphics without
// bounds meet every area; graphics spanning very many cells are kept aside
// and tested one by one. A query answers the graphics whose indexed bounds
// meet the area, in display order (the canvas's order keys).

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/krvlib/BoundingBox.h"

class DisplayGraphic;

class DisplayListIndex {
  public:
    DisplayListIndex() = default;
    DisplayListIndex(const DisplayListIndex&) = delete;
    DisplayListIndex& operator=(const DisplayListIndex&) = delete;

    bool inq_is_built() const { return m_built; }
    int inq_count() const { return m_count; }
    double inq_cell_width() const { return m_cell_w; }
    double inq_cell_height() const { return m_cell_h; }

    // Indexes the list starting at first (following inq_next), choosing
    // the cell size from their bounds; drops what was indexed before.
    void build(DisplayGraphic* first);
    // Forgets everything; the index is not built afterwards.
    void clear();

    // Only while built; a graphic already indexed is updated instead.
    void insert(DisplayGraphic* g);
    void remove(DisplayGraphic* g);
    // Re-reads the graphic's bounds; nothing when they did not change.
    void update(DisplayGraphic* g);

    // Appends to out the graphics whose indexed bounds meet area (and
    // those without bounds), in display order. Answers false, appending
    // nothing, when the area covers so many cells that walking the list is
    // cheaper, or when the index is not built.
    bool query(const BoundingBox& area, std::vector<DisplayGraphic*>& out) const;

    // The union of every indexed graphic's bounds.
    BoundingBox inq_bounds() const;

  private:
    using CellKey = std::uint64_t;

    void place(DisplayGraphic* g, const BoundingBox& box);
    void unplace(DisplayGraphic* g);
    int cell_x(double x) const;
    int cell_y(double y) const;
    static CellKey key(int x, int y);
    static void erase_from(std::vector<DisplayGraphic*>& v, DisplayGraphic* g);

    bool m_built = false;
    int m_count = 0;
    double m_cell_w = 1;
    double m_cell_h = 1;
    std::unordered_map<CellKey, std::vector<DisplayGraphic*>> m_cells;
    std::vector<DisplayGraphic*> m_large;
    std::vector<DisplayGraphic*> m_unbounded;
    // The range of cells in use, so that queries over empty space stay cheap.
    int m_min_x = 0;
    int m_min_y = 0;
    int m_max_x = -1;
    int m_max_y = -1;
    mutable BoundingBox m_bounds;
    mutable bool m_bounds_valid = true;
    mutable std::uint64_t m_mark = 0;
};

/*
 * Finds the graphics near an area without walking the whole display list, by entering each graphic
 * in the square or oblong cells its bounds touch. Graphics over too many cells, and those with
 * empty bounds, are kept in two separate lists. Each graphic carries a slot recording where it was
 * entered and with which bounds, and removal and queries rely on that slot rather than on the
 * graphic's present bounds. So after a graphic changes its bounds, update must run before a query
 * can find it at its new place. build must come first: until then insert, remove and update do
 * nothing and query gives no answer.
 */
#include "platform/panelkit/DisplayListIndex.h"

#include <algorithm>
#include <cmath>

#include "platform/panelkit/DisplayGraphic.h"

namespace {

// A graphic spanning more cells than this is tested on its own at every
// query rather than entered in each cell.
constexpr long kMaxCellsPerGraphic = 64;
// Cells kept within this range of indices so keys never overflow.
constexpr double kCellLimit = 1e9;

// Boxes that merely share an edge count as meeting.
bool meets(const BoundingBox& a, const BoundingBox& b) {
    const Vector2 alo = a.inq_min(), ahi = a.inq_max();
    const Vector2 blo = b.inq_min(), bhi = b.inq_max();
    return !(alo.x > bhi.x || blo.x > ahi.x || alo.y > bhi.y || blo.y > ahi.y);
}

}  // namespace

// Both indices go through uint32_t first. Otherwise a negative y would be sign-extended over the
// half that holds x; as it is, (1, -1) gives 0x00000001FFFFFFFF.
DisplayListIndex::CellKey DisplayListIndex::key(int x, int y) {
    return (static_cast<CellKey>(static_cast<std::uint32_t>(x)) << 32) |
           static_cast<std::uint32_t>(y);
}

// floor rather than a plain cast, which would put -0.5 and 0.5 in the same cell. The clamp comes
// before the cast because converting a double outside the range of int is undefined.
int DisplayListIndex::cell_x(double x) const {
    return static_cast<int>(std::clamp(std::floor(x / m_cell_w), -kCellLimit, kCellLimit));
}

int DisplayListIndex::cell_y(double y) const {
    return static_cast<int>(std::clamp(std::floor(y / m_cell_h), -kCellLimit, kCellLimit));
}

// Fills the gap with the last entry, which is quick but changes the order. That is harmless
// because query sorts its answer.
void DisplayListIndex::erase_from(std::vector<DisplayGraphic*>& v, DisplayGraphic* g) {
    auto it = std::find(v.begin(), v.end(), g);
    if (it != v.end()) {
        *it = v.back();
        v.pop_back();
    }
}

// Writes to every graphic still entered, so those graphics must be alive: one that is deleted has
// to be removed from the index first.
void DisplayListIndex::clear() {
    for (auto& cell : m_cells) {
        for (DisplayGraphic* g : cell.second) {
            g->m_index.kind = DisplayGraphic::IndexSlot::NotIndexed;
        }
    }
    for (DisplayGraphic* g : m_large) {
        g->m_index.kind = DisplayGraphic::IndexSlot::NotIndexed;
    }
    for (DisplayGraphic* g : m_unbounded) {
        g->m_index.kind = DisplayGraphic::IndexSlot::NotIndexed;
    }
    m_cells.clear();
    m_large.clear();
    m_unbounded.clear();
    m_built = false;
    m_count = 0;
    m_min_x = m_min_y = 0;
    // A maximum below the minimum marks the range of used cells as empty; place and query both
    // test for it.
    m_max_x = m_max_y = -1;
    m_bounds.set_empty();
    m_bounds_valid = true;
}

void DisplayListIndex::build(DisplayGraphic* first) {
    clear();
    // Cells about twice the typical graphic: most graphics then sit in one
    // to four cells, and a query visits few cells per graphic it answers.
    double sum_w = 0, sum_h = 0;
    int n = 0;
    for (DisplayGraphic* g = first; g; g = g->inq_next()) {
        const BoundingBox b = g->inq_bounds();
        if (!b.is_empty()) {
            sum_w += b.inq_width();
            sum_h += b.inq_height();
            ++n;
        }
    }
    const double mean_w = n > 0 ? sum_w / n : 0;
    const double mean_h = n > 0 ? sum_h / n : 0;
    const double fallback = std::max({mean_w, mean_h, 1e-6});
    m_cell_w = 2 * (mean_w > 0 && std::isfinite(mean_w) ? mean_w : fallback);
    m_cell_h = 2 * (mean_h > 0 && std::isfinite(mean_h) ? mean_h : fallback);
    if (!std::isfinite(m_cell_w) || !std::isfinite(m_cell_h)) {
        m_cell_w = m_cell_h = 1;
    }
    // Must be set before the loop, because insert ignores calls while the index is not built.
    m_built = true;
    for (DisplayGraphic* g = first; g; g = g->inq_next()) {
        insert(g);
    }
}

// Expects a graphic that is not entered yet, which is why insert and update call unplace first;
// otherwise it would be listed and counted twice.
void DisplayListIndex::place(DisplayGraphic* g, const BoundingBox& box) {
    DisplayGraphic::IndexSlot& slot = g->m_index;
    slot.box = box;
    ++m_count;
    if (m_bounds_valid) {
        m_bounds.add(box);
    }
    if (box.is_empty()) {
        slot.kind = DisplayGraphic::IndexSlot::Unbounded;
        m_unbounded.push_back(g);
        return;
    }
    const int x0 = cell_x(box.inq_min().x), x1 = cell_x(box.inq_max().x);
    const int y0 = cell_y(box.inq_min().y), y1 = cell_y(box.inq_max().y);
    // A box over columns 2 to 5 and rows 0 to 1 covers 4 * 2 = 8 cells. Up to 64 cells are entered
    // one by one; from 65 on the graphic goes to the large list.
    const long cells = (static_cast<long>(x1) - x0 + 1) * (static_cast<long>(y1) - y0 + 1);
    if (cells > kMaxCellsPerGraphic) {
        slot.kind = DisplayGraphic::IndexSlot::Large;
        m_large.push_back(g);
        return;
    }
    slot.kind = DisplayGraphic::IndexSlot::InCells;
    slot.x0 = x0;
    slot.x1 = x1;
    slot.y0 = y0;
    slot.y1 = y1;
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            m_cells[key(x, y)].push_back(g);
        }
    }
    // This range only grows until the next clear, as unplace does not shrink it. It may be wider
    // than the cells in use, which costs a query some empty lookups but loses no graphic.
    if (m_max_x < m_min_x) {
        m_min_x = x0;
        m_max_x = x1;
        m_min_y = y0;
        m_max_y = y1;
    } else {
        m_min_x = std::min(m_min_x, x0);
        m_max_x = std::max(m_max_x, x1);
        m_min_y = std::min(m_min_y, y0);
        m_max_y = std::max(m_max_y, y1);
    }
}

// Goes by the cell range stored in the slot, not the present bounds: the graphic may have moved
// already, and its entries are still in the old cells.
void DisplayListIndex::unplace(DisplayGraphic* g) {
    DisplayGraphic::IndexSlot& slot = g->m_index;
    switch (slot.kind) {
        case DisplayGraphic::IndexSlot::NotIndexed:
            return;
        case DisplayGraphic::IndexSlot::Unbounded:
            erase_from(m_unbounded, g);
            break;
        case DisplayGraphic::IndexSlot::Large:
            erase_from(m_large, g);
            break;
        case DisplayGraphic::IndexSlot::InCells:
            for (int x = slot.x0; x <= slot.x1; ++x) {
                for (int y = slot.y0; y <= slot.y1; ++y) {
                    auto it = m_cells.find(key(x, y));
                    if (it != m_cells.end()) {
                        erase_from(it->second, g);
                        // Emptied cells are dropped so that graphics moving about do not leave a
                        // trail of them in the map.
                        if (it->second.empty()) {
                            m_cells.erase(it);
                        }
                    }
                }
            }
            break;
    }
    // The union can only shrink; it is worked out again when asked.
    m_bounds_valid = false;
    slot.kind = DisplayGraphic::IndexSlot::NotIndexed;
    --m_count;
}

void DisplayListIndex::insert(DisplayGraphic* g) {
    if (!m_built || !g) {
        return;
    }
    // Makes a second insert of the same graphic harmless: the old entries go before the new ones
    // are made.
    unplace(g);
    place(g, g->inq_bounds());
}

void DisplayListIndex::remove(DisplayGraphic* g) {
    if (m_built && g) {
        unplace(g);
    }
}

// A graphic that is not entered is left out, so this never adds one. An unchanged box returns
// early and keeps the stored union of the bounds valid.
void DisplayListIndex::update(DisplayGraphic* g) {
    if (!m_built || !g || g->m_index.kind == DisplayGraphic::IndexSlot::NotIndexed) {
        return;
    }
    const BoundingBox box = g->inq_bounds();
    if (box == g->m_index.box) {
        return;
    }
    unplace(g);
    place(g, box);
}

// False means no answer rather than nothing found: out is untouched and the caller has to go
// through the display list itself. On true, the graphics found are added after whatever out
// already held.
bool DisplayListIndex::query(const BoundingBox& area, std::vector<DisplayGraphic*>& out) const {
    if (!m_built || area.is_empty()) {
        return false;
    }
    const std::size_t start = out.size();
    // A fresh number for each query. A graphic entered in several cells is stamped with it when
    // first met and skipped in the others. As the stamps are written into the graphics, two
    // queries must not run at the same time.
    ++m_mark;
    if (m_max_x >= m_min_x) {
        // Cutting the area down to the used cells keeps a huge area from visiting cells that hold
        // nothing.
        const int x0 = std::max(cell_x(area.inq_min().x), m_min_x);
        const int x1 = std::min(cell_x(area.inq_max().x), m_max_x);
        const int y0 = std::max(cell_y(area.inq_min().y), m_min_y);
        const int y1 = std::min(cell_y(area.inq_max().y), m_max_y);
        if (x0 <= x1 && y0 <= y1) {
            const double cells =
                (static_cast<double>(x1) - x0 + 1) * (static_cast<double>(y1) - y0 + 1);
            // Visiting more cells than there are graphics costs more than
            // walking the list.
            if (cells > m_count) {
                return false;
            }
            for (int x = x0; x <= x1; ++x) {
                for (int y = y0; y <= y1; ++y) {
                    auto it = m_cells.find(key(x, y));
                    if (it == m_cells.end()) {
                        continue;
                    }
                    for (DisplayGraphic* g : it->second) {
                        if (g->m_index.mark != m_mark && meets(g->m_index.box, area)) {
                            g->m_index.mark = m_mark;
                            out.push_back(g);
                        }
                    }
                }
            }
        }
    }
    for (DisplayGraphic* g : m_large) {
        if (meets(g->m_index.box, area)) {
            out.push_back(g);
        }
    }
    // Without a box there is nothing to test, so these are part of every answer and the caller has
    // to decide about them.
    out.insert(out.end(), m_unbounded.begin(), m_unbounded.end());
    // The cells and lists give the graphics in no useful order, while painting needs that of the
    // display list. Just the part added here is sorted; earlier entries in out stay where they
    // are.
    std::sort(
        out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
        [](const DisplayGraphic* a, const DisplayGraphic* b) { return a->m_order < b->m_order; });
    return true;
}

// Recomputes the union only after a removal has made it doubtful. A graphic in several cells is
// added more than once, which does not change a union.
BoundingBox DisplayListIndex::inq_bounds() const {
    if (!m_bounds_valid) {
        m_bounds.set_empty();
        for (const auto& cell : m_cells) {
            for (const DisplayGraphic* g : cell.second) {
                m_bounds.add(g->m_index.box);
            }
        }
        for (const DisplayGraphic* g : m_large) {
            m_bounds.add(g->m_index.box);
        }
        m_bounds_valid = true;
    }
    return m_bounds;
}

/*
 * Keeps cells in a doubly linked list sorted by number. Adding and searching share a cursor, the
 * cell where the next search starts, so work on nearby frames stays short. Each linked cell also
 * points to its list, which settles membership without a walk and must be kept in step with the
 * links whenever a cell is added or removed.
 */
#include "xsheet/model/BaseCellList.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/BaseCell.h"

KRV_DEFINE_PERSISTENT(BaseCellList, "KRVObject", -1)

namespace {
// The fewest bytes a stored cell takes (a back-reference); bounds the count.
constexpr std::size_t min_cell_bytes = 5;
}  // namespace

BaseCellList::BaseCellList() = default;

BaseCellList::BaseCellList(KRVIStream& is) : KRVObject(is) {
    int n = is.read_count(min_cell_bytes);
    // Stops at the first stream error, keeping the cells linked so far.
    for (int i = 0; i < n && is.inq_error_state() == 0; ++i) {
        BaseCell* cell = BaseCell::read_owned_from(is);
        if (cell != nullptr && !add_cell(cell)) {
            delete cell;
        }
    }
    m_cursor = nullptr;
}

BaseCellList::~BaseCellList() {
    delete_all_cells();
}

void BaseCellList::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << inq_count();
    for (BaseCell* c = m_first; c != nullptr; c = c->inq_next()) {
        os.insert_with_class_hdr(c);
    }
}

bool BaseCellList::contains(const BaseCell* cell) const {
    return cell != nullptr && cell->inq_list() == this;
}

bool BaseCellList::add_cell(BaseCell* cell) {
    // The only cell of a list has no neighbours, so its links alone would not show that it is
    // taken; the list pointer does.
    if (cell == nullptr || cell->inq_list() != nullptr || cell->inq_prev() != nullptr ||
        cell->inq_next() != nullptr) {
        return false;
    }
    // The search may stop at any cell of equal number. With 3, 5, 5 and the cursor on the first 5,
    // it answers that one, and the loop then moves on to the second, so a new 5 goes in last.
    BaseCell* before = find_cell_at_or_before(cell->inq_number());
    // Cells of equal number keep the order they came in.
    while (before != nullptr && before->inq_next() != nullptr &&
           before->inq_next()->inq_number() <= cell->inq_number()) {
        before = before->inq_next();
    }
    // No cell is at or below the number, so the new cell becomes the first. Its previous link is
    // already null, as checked on entry.
    if (before == nullptr) {
        cell->set_next(m_first);
        if (m_first != nullptr) {
            m_first->set_prev(cell);
        } else {
            m_last = cell;
        }
        m_first = cell;
    } else {
        BaseCell* after = before->inq_next();
        cell->set_prev(before);
        cell->set_next(after);
        before->set_next(cell);
        if (after != nullptr) {
            after->set_prev(cell);
        } else {
            m_last = cell;
        }
    }
    cell->set_list(this);
    ++m_count;
    m_cursor = cell;
    return true;
}

bool BaseCellList::add_cell_at(BaseCell* cell, int number) {
    if (cell == nullptr) {
        return false;
    }
    // The number has to be set before linking, because add_cell sorts by it.
    cell->set_number(number);
    return add_cell(cell);
}

BaseCell* BaseCellList::remove_cell(BaseCell* cell) {
    if (!contains(cell)) {
        return nullptr;
    }
    BaseCell* prev = cell->inq_prev();
    BaseCell* next = cell->inq_next();
    if (prev != nullptr) {
        prev->set_next(next);
    } else {
        m_first = next;
    }
    if (next != nullptr) {
        next->set_prev(prev);
    } else {
        m_last = prev;
    }
    cell->set_prev(nullptr);
    cell->set_next(nullptr);
    cell->set_list(nullptr);
    --m_count;
    // The caller may delete the cell it gets back, and the cursor must not be left pointing at it.
    if (m_cursor == cell) {
        m_cursor = nullptr;
    }
    return cell;
}

BaseCell* BaseCellList::find_cell(int number) {
    BaseCell* c = find_cell_at_or_before(number);
    return c != nullptr && c->inq_number() == number ? c : nullptr;
}

BaseCell* BaseCellList::find_cell_at_or_before(int number) {
    if (m_first == nullptr || number < m_first->inq_number()) {
        return nullptr;
    }
    if (number > m_last->inq_number()) {
        return m_last;
    }
    // With cells 1, 4, 9 and number 6, a cursor on 9 walks back to 4, while one on 1 walks forward
    // to 4 and stops because the next cell, 9, is too high.
    BaseCell* c = m_cursor != nullptr ? m_cursor : m_first;
    if (c->inq_number() > number) {
        while (c != nullptr && number < c->inq_number()) {
            c = c->inq_prev();
        }
        if (c == nullptr) {
            m_cursor = nullptr;
            return nullptr;
        }
    } else if (c->inq_number() < number) {
        while (c->inq_next() != nullptr && c->inq_next()->inq_number() <= number) {
            c = c->inq_next();
        }
    }
    m_cursor = c;
    return c;
}

// With cells 1, 4, 9, number 4 gives 1, number 6 gives 4 and number 1 gives null.
BaseCell* BaseCellList::find_cell_before(int number) {
    BaseCell* c = find_cell_at_or_before(number);
    if (c != nullptr && c->inq_number() == number) {
        c = c->inq_prev();
    }
    // A null cursor is allowed; the next search then starts at the first cell.
    m_cursor = c;
    return c;
}

int BaseCellList::inq_key_order(const BaseCell* cell) const {
    int n = 1;
    for (BaseCell* c = m_first; c != nullptr; c = c->inq_next(), ++n) {
        if (c == cell) {
            return n;
        }
    }
    return -1;
}

void BaseCellList::delete_all_cells() {
    BaseCell* c = m_first;
    // The list is emptied before any cell is destroyed, so it never shows a cell that is already
    // gone.
    m_first = m_last = m_cursor = nullptr;
    m_count = 0;
    while (c != nullptr) {
        // Read before the links are cleared and the cell deleted, as the walk could not go on
        // otherwise.
        BaseCell* next = c->inq_next();
        c->set_prev(nullptr);
        c->set_next(nullptr);
        c->set_list(nullptr);
        delete c;
        c = next;
    }
}

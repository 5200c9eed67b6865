/*
 * Keeps the offered drawings in a plain list searched by id. The choice is a position in that
 * list, so every removal has to correct it.
 */
#include "platform/drawstore/ztstore/DrawingChoice.h"

#include <cstddef>

int DrawingChoice::inq_entry(int i) const {
    return i >= 0 && i < inq_num_entries() ? m_entries[static_cast<std::size_t>(i)].id : -1;
}

const LCol2VisAtt* DrawingChoice::inq_map(int i) const {
    return i >= 0 && i < inq_num_entries() ? m_entries[static_cast<std::size_t>(i)].map : nullptr;
}

int DrawingChoice::index_of(int id) const {
    for (int i = 0; i < inq_num_entries(); ++i) {
        if (m_entries[static_cast<std::size_t>(i)].id == id) {
            return i;
        }
    }
    return -1;
}

// A known id keeps its position, and the choice stays put unless make_chosen is set.
void DrawingChoice::add(int id, const LCol2VisAtt* map, bool make_chosen) {
    int at = index_of(id);
    if (at >= 0) {
        m_entries[static_cast<std::size_t>(at)].map = map;
    } else {
        m_entries.push_back(Entry{id, map});
        at = inq_num_entries() - 1;
    }
    if (make_chosen || m_chosen < 0) {
        m_chosen = at;
    }
}

bool DrawingChoice::remove(int id) {
    const int at = index_of(id);
    if (at < 0) {
        return false;
    }
    // Later entries slide down one place. With position 2 chosen, removing position 0 leaves 1,
    // the same drawing; removing position 2 itself falls back to 0, or -1 when nothing is left.
    m_entries.erase(m_entries.begin() + at);
    if (m_chosen == at) {
        m_chosen = m_entries.empty() ? -1 : 0;
    } else if (m_chosen > at) {
        --m_chosen;
    }
    return true;
}

bool DrawingChoice::set_chosen(int i) {
    if (i < 0 || i >= inq_num_entries()) {
        return false;
    }
    m_chosen = i;
    return true;
}

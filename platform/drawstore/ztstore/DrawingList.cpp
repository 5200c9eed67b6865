/*
 * Keeps the ids in one vector and marks the list dirty on each change that alters it. Positions
 * are checked or clamped before they reach an iterator, and move takes its target from
 * moved_start, which DrawingListUtils::move_names uses too.
 */
#include "platform/drawstore/ztstore/DrawingList.h"

#include <algorithm>

DrawingList::DrawingList(ChangeMngr* mngr) : m_mngr(mngr) {}

DrawingList::~DrawingList() = default;

int DrawingList::inq_id(int pos) const {
    return pos >= 0 && pos < size() ? m_ids[static_cast<size_t>(pos)] : -1;
}

void DrawingList::insert(int id, int pos) {
    pos = std::clamp(pos, 0, size());
    m_ids.insert(m_ids.begin() + pos, id);
    set_dirty(true);
}

void DrawingList::remove_at(int pos) {
    if (pos < 0 || pos >= size()) {
        return;
    }
    m_ids.erase(m_ids.begin() + pos);
    set_dirty(true);
}

int DrawingList::moved_start(int size, int start, int dest, int n) {
    if (n < 1 || start < 0 || start > size - n) {
        return -1;
    }
    // The block is cut out before it goes back in, so a dest past start drops by n: size 5, start
    // 1, dest 4, n 2 gives 2, and a b c d e becomes a d b c e.
    const int to = dest > start ? dest - n : dest;
    if (to < 0 || to > size - n) {
        return -1;
    }
    return to;
}

bool DrawingList::move(int start, int dest, int n) {
    const int to = moved_start(size(), start, dest, n);
    if (to < 0) {
        return false;
    }
    if (to == start) {
        return true;
    }
    std::vector<int> block(m_ids.begin() + start, m_ids.begin() + start + n);
    m_ids.erase(m_ids.begin() + start, m_ids.begin() + start + n);
    m_ids.insert(m_ids.begin() + to, block.begin(), block.end());
    set_dirty(true);
    return true;
}

int DrawingList::index_of(int id) const {
    auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : static_cast<int>(it - m_ids.begin());
}

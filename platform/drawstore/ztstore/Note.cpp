/*
 * Keeps a note's position, text and owned arrows, and marks the note dirty after each change, even
 * when a setter is given the value it already had.
 */
#include "platform/drawstore/ztstore/Note.h"

#include <algorithm>

Note::Note(const Vector2& pos, const KRVString& text) : m_pos(pos), m_text(text) {}

Note::~Note() = default;

void Note::set_position(const Vector2& pos) {
    m_pos = pos;
    set_dirty(true);
}

void Note::set_text(const KRVString& text) {
    m_text = text;
    set_dirty(true);
}

void Note::add(Arrow* arrow) {
    if (!arrow) {
        return;
    }
    m_arrows.emplace_back(arrow);
    set_dirty(true);
}

bool Note::remove(Arrow* arrow) {
    auto it = std::find_if(m_arrows.begin(), m_arrows.end(),
                           [arrow](const std::unique_ptr<Arrow>& a) { return a.get() == arrow; });
    if (it == m_arrows.end()) {
        return false;
    }
    // Erasing deletes the arrow, so the caller's pointer dangles afterwards and later arrows move
    // down one index.
    m_arrows.erase(it);
    set_dirty(true);
    return true;
}

Arrow* Note::inq_arrow(int i) const {
    return i >= 0 && i < inq_num_arrows() ? m_arrows[static_cast<size_t>(i)].get() : nullptr;
}

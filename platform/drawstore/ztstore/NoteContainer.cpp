/*
 * Owns a drawing's notes and links each to itself as parent when added; changes to the list mark
 * the container dirty, while clearing an empty one does not.
 */
#include "platform/drawstore/ztstore/NoteContainer.h"

#include <algorithm>

NoteContainer::~NoteContainer() {
    // Unlinks while the notes still exist; m_notes deletes them after this body.
    for (auto& n : m_notes) {
        n->remove_parent(this);
    }
}

void NoteContainer::add(Note* note) {
    if (!note) {
        return;
    }
    m_notes.emplace_back(note);
    note->add_parent(this);
    set_dirty(true);
}

bool NoteContainer::remove(Note* note) {
    auto it = std::find_if(m_notes.begin(), m_notes.end(),
                           [note](const std::unique_ptr<Note>& n) { return n.get() == note; });
    if (it == m_notes.end()) {
        return false;
    }
    m_notes.erase(it);
    set_dirty(true);
    return true;
}

void NoteContainer::clear() {
    if (m_notes.empty()) {
        return;
    }
    m_notes.clear();
    set_dirty(true);
}

Note* NoteContainer::inq_note(int i) const {
    return i >= 0 && i < size() ? m_notes[static_cast<size_t>(i)].get() : nullptr;
}

#pragma once
// NoteContainer: the notes of a drawing, in the order they were added; a
// dirtyable child of the drawing, and the parent of its notes, so a changed
// note marks the drawing dirty.
#include <memory>
#include <vector>

#include "platform/drawstore/ztstore/Note.h"
#include "platform/krvlib/DirtyableOb.h"

class NoteContainer : public DirtyableOb {
  public:
    NoteContainer() = default;
    ~NoteContainer() override;
    NoteContainer(const NoteContainer&) = delete;
    NoteContainer& operator=(const NoteContainer&) = delete;

    // Takes ownership; null is ignored.
    void add(Note* note);
    // Deletes the note; false when this container does not hold it.
    bool remove(Note* note);
    // Deletes every note (a drawing whose processing is removed).
    void clear();
    int size() const { return static_cast<int>(m_notes.size()); }
    Note* inq_note(int i) const;

  private:
    std::vector<std::unique_ptr<Note>> m_notes;
};

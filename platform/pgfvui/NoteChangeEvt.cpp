/*
 * Undoes and redoes the making or deleting of a note through two opposite steps, take_away and
 * bring_back, with m_made deciding which one undo runs and which redo runs. The shared slot
 * carries the state between them: it points at the present note or holds null. Each step checks it
 * first, so repeating a step does nothing.
 */
#include "platform/pgfvui/NoteChangeEvt.h"

#include "platform/drawstore/ztstore/Note.h"
#include "platform/drawstore/ztstore/NoteContainer.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/pgfvui/MarkupCanvasInstaller.h"

NoteChangeEvt::NoteChangeEvt(bool made, std::shared_ptr<Note*> slot, const Note& note_state,
                             NoteContainer* container, GraphicCanvas_PBC* canvas)
    : ChangeEvt(nullptr, false),
      m_made(made),
      m_slot(std::move(slot)),
      m_container(container),
      m_canvas(canvas),
      m_pos(note_state.inq_position()),
      m_text(note_state.inq_text()) {
    for (int i = 0; i < note_state.inq_num_arrows(); ++i) {
        m_arrows.push_back(note_state.inq_arrow(i)->inq_position());
    }
}

NoteChangeEvt::~NoteChangeEvt() = default;

// The event is made after its change: the first toggle reverses it.
void NoteChangeEvt::do_opp_action() {
    if (m_made) {
        take_away();
    } else {
        bring_back();
    }
}

void NoteChangeEvt::do_action() {
    if (m_made) {
        bring_back();
    } else {
        take_away();
    }
}

void NoteChangeEvt::take_away() {
    Note* note = *m_slot;
    if (!note) {
        return;
    }
    if (m_canvas) {
        MarkupCanvasInstaller::hide_note(m_canvas, m_slot);
    }
    *m_slot = nullptr;
    // The slot is already empty here, so nobody sharing it still reaches the note once the
    // container deletes it.
    m_container->remove(note);
}

void NoteChangeEvt::bring_back() {
    if (*m_slot) {
        return;
    }
    // This is a new object at a new address, so the note must be reached through the slot and not
    // through an older pointer.
    auto* note = new Note(m_pos, m_text);
    for (const Vector2& a : m_arrows) {
        note->add(new Arrow(a));
    }
    m_container->add(note);
    *m_slot = note;
    if (m_canvas) {
        MarkupCanvasInstaller::show_note(m_canvas, m_container, m_slot);
    }
}

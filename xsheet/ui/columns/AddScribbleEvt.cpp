/*
 * Moves a scribble line in and out of a notes track, keeping the model, the display graphic and
 * the ownership flag in step. Both toggle directions end in put_on() or take_off(), with m_adding
 * deciding which, and each does nothing when the track is already in the wanted state.
 */
#include "xsheet/ui/columns/AddScribbleEvt.h"

#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/model/ScribbleLine.h"
#include "xsheet/ui/columns/DisplayNotesSubColumn.h"
#include "xsheet/ui/columns/DisplayScribbleLine.h"

namespace {

DisplayNotesSubColumn* display_of(NotesSubColumn* notes) {
    return notes ? dynamic_cast<DisplayNotesSubColumn*>(notes->inq_display_graphic()) : nullptr;
}

bool holds(NotesSubColumn* notes, ScribbleLine* line) {
    return notes && notes->inq_scribbles().find(line) != nullptr;
}

}  // namespace

// A recorded removal starts out owning the line, because the track has already let go of it; a
// recorded add starts with the track as owner.
AddScribbleEvt::AddScribbleEvt(NotesSubColumn* notes, ScribbleLine* line, bool adding)
    : ChangeEvt(nullptr, false),
      m_notes(notes),
      m_line(line),
      m_adding(adding),
      m_owns_line(!adding) {}

AddScribbleEvt::~AddScribbleEvt() {
    // Only the event's own flag is read: the track may be gone by now.
    if (m_owns_line) {
        delete m_line;
    }
}

void AddScribbleEvt::do_action() {
    if (m_adding) {
        put_on();
    } else {
        take_off();
    }
}

void AddScribbleEvt::do_opp_action() {
    if (m_adding) {
        take_off();
    } else {
        put_on();
    }
}

void AddScribbleEvt::put_on() {
    if (m_notes == nullptr || m_line == nullptr || holds(m_notes, m_line)) {
        return;
    }
    m_notes->add_scribble(m_line);
    m_owns_line = false;
    m_notes->set_needs_saving();
    if (DisplayNotesSubColumn* display = display_of(m_notes)) {
        DisplayScribbleLine* graphic = display->add_scribble_graphic(m_line);
        graphic->set_bounds();
        display->set_needs_update();
    }
}

void AddScribbleEvt::take_off() {
    if (m_notes == nullptr || m_line == nullptr || !holds(m_notes, m_line)) {
        return;
    }
    DisplayNotesSubColumn* display = display_of(m_notes);
    // The graphic goes first, through the display it names as its own, while the line is still in
    // the track. Once take_scribble() has run, deleting the line falls to the event.
    if (DisplayScribbleLine* graphic = m_line->inq_disp_scribble()) {
        if (DisplayNotesSubColumn* owner = graphic->inq_notes_display()) {
            owner->remove_scribble_graphic(graphic);
        }
    }
    m_notes->take_scribble(m_line);
    m_owns_line = true;
    m_notes->set_needs_saving();
    if (display != nullptr) {
        display->set_needs_update();
    }
}

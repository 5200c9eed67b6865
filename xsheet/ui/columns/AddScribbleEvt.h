#pragma once
// AddScribbleEvt: a scribble put on (adding) or taken off a notes track.
// It records a change already made, so its first toggle reverses it. The
// display is found through the track when the event applies, so the event
// outlives a rebuilt display. While its change stands reversed the event
// owns the scribble (an add undone, or a removal not undone) and deletes it
// with itself.

#include "platform/krvlib/ChangeEvt.h"

class NotesSubColumn;
class ScribbleLine;

class AddScribbleEvt : public ChangeEvt {
  public:
    AddScribbleEvt(NotesSubColumn* notes, ScribbleLine* line, bool adding);
    ~AddScribbleEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void put_on();
    void take_off();

    NotesSubColumn* m_notes;
    ScribbleLine* m_line;
    bool m_adding;
    // True while the change stands reversed: the line is out of the track.
    bool m_owns_line;
};

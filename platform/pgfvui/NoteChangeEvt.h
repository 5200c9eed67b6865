#pragma once
// NoteChangeEvt: the undo event of a note made or deleted on a canvas. It
// keeps the note's position, text and arrows, so that it can take the note
// out of its container (deleting it) and bring back an equal one, shown
// again on the canvas; the slot follows the note across both.
#include <memory>
#include <vector>

#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"

class GraphicCanvas_PBC;
class Note;
class NoteContainer;

class NoteChangeEvt : public ChangeEvt {
  public:
    // made: true for a note just made (undo takes it away), false for one
    // just deleted (undo brings it back). The slot holds the note now (made)
    // or held it (deleted); the snapshot is taken from note_state.
    NoteChangeEvt(bool made, std::shared_ptr<Note*> slot, const Note& note_state,
                  NoteContainer* container, GraphicCanvas_PBC* canvas);
    ~NoteChangeEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void take_away();
    void bring_back();

    bool m_made;
    std::shared_ptr<Note*> m_slot;
    NoteContainer* m_container;
    GraphicCanvas_PBC* m_canvas;
    Vector2 m_pos;
    KRVString m_text;
    std::vector<Vector2> m_arrows;
};

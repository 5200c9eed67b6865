#pragma once
// NoteMoveEvt: the undo event of a note moved on a canvas (the Select
// tool's drag). It is made after the move: undo puts the note back where it
// was, redo where it went. It finds the note through its slot, so it
// follows a note that other steps took away and brought back, and does
// nothing while the slot is empty. Its area, in canvas units, covers the
// label and the arrows at both places, for the canvas that reports its
// recorder's changes. Given the canvas showing the note, the area is the
// label as that canvas shows it, and each undo and redo tells the canvas
// that the label moved, so it is found and repainted at its new place; the
// event must then not outlive the canvas.
#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/Vector2.h"
#include "platform/pgfvui/DisplayNote.h"

class NoteMoveEvt : public ChangeEvt {
  public:
    NoteMoveEvt(DisplayNote::NoteSlot slot, const Vector2& from, const Vector2& to,
                GraphicCanvas_PBC* canvas = nullptr);
    ~NoteMoveEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void move_to(const Vector2& at);

    DisplayNote::NoteSlot m_slot;
    Vector2 m_from;
    Vector2 m_to;
    GraphicCanvas_PBC* m_canvas;
};

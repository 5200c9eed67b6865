#pragma once
// ZtMarkUp: the Markup tool: notes and arrows on the shown drawing, each
// gesture one undo step of the canvas's recorder.
//
// - A click on empty canvas makes a note there, titled with the name of
//   the colour under the point (the ink line near it in the modes that show
//   ink, else the paint), "NOTE" where no colour is legitimate; the note is
//   selected and opened for editing. Step "New Note".
// - A drag (15 screen pixels of path or more) from empty canvas makes the
//   note where the drag ends with an arrow to where it began: "New Note+Arrow".
// - A drag from a note to empty canvas, or from empty canvas onto a note,
//   adds an arrow to that note pointing at the empty end: "New Arrow".
// - A drag from a note onto a note does nothing.
// Where notes overlap, the one latest in the display list counts.
//
// Every release writes "Drawing removed from ZtMarkUp tool" to the error
// console, whatever follows. The drawing is borrowed for writing from the
// start of the release until its note container has taken the new note,
// and given back on every path; without a shown drawing nothing is made.
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"
#include "zteditdrawui/tools/ZtTool.h"

class DisplayNote;

class ZtMarkUp : public ZtTool {
  public:
    explicit ZtMarkUp(ZtDrawToolkit* toolkit);
    ~ZtMarkUp() override;

    // The note graphic whose label holds a canvas point (the last in the
    // display list), or null.
    DisplayNote* note_at(const Vector2& point) const;
    // The text a new note at a canvas point starts with.
    KRVString default_note_text(const Vector2& point) const;

  protected:
    void zttool_mouse_down(const KRVMouseEvent* event) override;
    void zttool_mouse_dragged(const KRVMouseEvent* event) override;
    void zttool_mouse_up() override;
    int inq_drag_threshold() const override;
    bool zttool_wants_overlay() const override;
    void zttool_draw_self_overlay(GraphicCanvasPainter_PBC* painter) override;

  private:
    // Adds an arrow to point at to the note of a graphic, as one step.
    void add_arrow(DisplayNote* note, const Vector2& at);

    DisplayNote* m_press_note = nullptr;
    DisplayNote* m_drag_note = nullptr;
    bool m_fresh_press = true;
};

#pragma once
// DisplayNote: the display graphic of a drawing's note (DG type 32): a
// yellow label at the note's position (field units) with its text. The note
// and its container belong to the drawing; the graphic only shows them.
//
// The label is sized on screen, not on the drawing: it holds its text in the
// canvas's font at any zoom (a label of fixed drawing size shrank to an
// unreadable dot when zoomed out, its text spilling out of a box too small
// to pick it by or to repaint when it moved). Its bounds therefore change
// with the zoom; ZtCanvas_PBC tells its index when the zoom changes.
//
// Undo: create_new_with_undo_redo and MarkupCanvasInstaller's delete record
// one event on the canvas's recorder that takes the note (with its arrows)
// out of the container and off the canvas, and brings it back. The note
// comes back as a new object with the same position, text and arrows, so
// holders of a note must find it again through the graphic (inq_note)
// rather than keep the pointer. The recorder's history must not outlive the
// drawing whose container it names, nor the canvas (the canvas's own
// recorder is the one to use).
#include <memory>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/DisplayGraphic.h"

class ChangeRecorder;
class GraphicCanvas_PBC;
class Note;
class NoteContainer;

class DisplayNote : public DisplayGraphic {
  public:
    static constexpr int dg_type = 32;
    // The label's size in canvas units off a canvas (no zoom, no font).
    static constexpr double label_width = 0.9;
    static constexpr double label_height = 0.25;
    // Screen pixels around the text inside the label, and the least width.
    static constexpr double label_padding = 4.0;
    static constexpr double label_min_width = 24.0;

    // Where an undo event finds the note it stands for; shared by the
    // graphic and the events, updated when the note comes back.
    using NoteSlot = std::shared_ptr<Note*>;

    DisplayNote(NoteSlot slot, NoteContainer* container);
    ~DisplayNote() override;

    // Puts note (taken over; null answers null) into container, with an
    // arrow pointing at *arrow_to when given, shows it and its arrows on
    // canvas, records the undo event on recorder and closes the undo step as
    // "New Note" (a null recorder: no undo). Answers the graphic, owned by
    // the canvas; null, taking nothing, without a container or a canvas
    // (the note is then deleted).
    static DisplayNote* create_new_with_undo_redo(Note* note, ChangeRecorder* recorder,
                                                  NoteContainer* container,
                                                  GraphicCanvas_PBC* canvas,
                                                  const Vector2* arrow_to = nullptr);

    // The note shown; null once it was taken away.
    Note* inq_note() const { return m_slot ? *m_slot : nullptr; }
    const NoteSlot& inq_slot() const { return m_slot; }
    NoteContainer* inq_container() const { return m_container; }
    // The label box in canvas units, at the canvas's present zoom.
    BoundingBox inq_label_box() const;
    // The label of note with its bottom-left corner at `at`, as canvas shows
    // it (its zoom and font); the fixed size off a canvas.
    static BoundingBox label_box_at(const Note& note, const Vector2& at,
                                    const GraphicCanvas_PBC* canvas);
    // What note shows with its label at `at` on canvas: the label and its
    // arrows, in canvas units.
    static BoundingBox inq_shown_area(const Note& note, const Vector2& at,
                                      const GraphicCanvas_PBC* canvas = nullptr);

    // Moves the note itself (the Select tool's drag), asking the canvas to
    // redraw the label and its arrows at both places; the arrows keep
    // pointing where they did. Records no undo: the tool that moves records
    // the move (NoteMoveEvt). Nothing once the note was taken away.
    void transform(const Matrix44* m) override;

    int inq_DG_type() const override { return dg_type; }
    BoundingBox inq_bounds() const override { return inq_label_box(); }
    void draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState state) override;

  private:
    NoteSlot m_slot;
    NoteContainer* m_container;
};

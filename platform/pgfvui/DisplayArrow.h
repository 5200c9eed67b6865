#pragma once
// DisplayArrow: the display graphic of one arrow of a note: a line from the
// note's label to the arrow's point, with a head there. It finds the note
// through the note graphic's slot each time it draws, so it never holds a
// note that was taken away; it draws nothing then.
#include "platform/krvlib/BoundingBox.h"
#include "platform/pgfvui/DisplayNote.h"

class Arrow;

class DisplayArrow : public DisplayGraphic {
  public:
    static constexpr int dg_type = 33;

    // index: the arrow's place in the note.
    DisplayArrow(DisplayNote::NoteSlot slot, int index);
    ~DisplayArrow() override;

    // The arrow shown; null when the note or the arrow is gone.
    Arrow* inq_arrow() const;
    const DisplayNote::NoteSlot& inq_slot() const { return m_slot; }
    int inq_index() const { return m_index; }

    int inq_DG_type() const override { return dg_type; }
    BoundingBox inq_bounds() const override;
    void draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState state) override;

  private:
    DisplayNote::NoteSlot m_slot;
    int m_index;
};

#pragma once
// DisplayScribbleLine: the inert graphic of one scribble over a notes track.
// It cannot be picked, selected, moved, cut, copied or deleted. Its bounds
// are the scribble's own (relative to the notes display's bottom-left
// corner) grown by 1; drawing moves them by that corner and never covers
// the header rows.

#include "platform/panelkit/DisplayGraphic.h"

class DisplayNotesSubColumn;
class ScribbleLine;

class DisplayScribbleLine : public DisplayGraphic {
  public:
    DisplayScribbleLine(ScribbleLine* line, DisplayNotesSubColumn* display);
    // Leaves its notes display's list.
    ~DisplayScribbleLine() override;

    using DisplayGraphic::draw_self;
    // Nothing when the canvas walks its list: the notes display draws the
    // scribble in the sheet's foreground pass, so the pinned first column
    // is still drawn over it.
    void draw_self(const KRVRectangle&) override {}
    void draw_self(const KRVRectangle&, GraphicTool*, KRVDrawState) override {}
    // Draws the scribble in its colour with painter inside area (canvas
    // units, cut at the top of the track's body); one point is a dot.
    void draw_with(GraphicCanvasPainter_PBC* painter, const KRVRectangle& area) const;
    double get_selection_distance(const Vector2&, unsigned, bool) override { return -1.0; }
    bool select(int) override { return false; }
    bool bb_select(const KRVRectangle&, bool) override { return false; }
    void select_all() override {}
    void unselect() override {}
    bool is_selected() const override { return false; }
    void transform(const Matrix44*) override {}
    bool copy_to_paste_buff() override { return false; }
    bool cut_to_paste_buff() override { return false; }
    bool delete_command() override { return false; }
    Vector2 snap_to(const Vector2& p) const override { return p; }
    Vector2 snap_to_selected(const Vector2& p) const override { return p; }
    int inq_type_last_picked() const override { return 0; }
    int inq_state_last_picked() const override { return 0; }
    int inq_DG_type() const override { return 16; }
    // The scribble's bounds grown by 1 on every side.
    void set_bounds() override;

    ScribbleLine* inq_scribble() const { return m_line; }
    DisplayNotesSubColumn* inq_notes_display() const { return m_display; }
    void forget_display() { m_display = nullptr; }

  private:
    ScribbleLine* m_line;
    DisplayNotesSubColumn* m_display;
};

#pragma once
// DisplayNotesSubColumn: the display of a notes track. Besides its note
// keys it shows the track's scribbles, one DisplayScribbleLine each, kept in
// a list of its own and on the canvas. Scribble points are relative to the
// bottom-left corner of this display's bounds. The display starts 80 wide;
// its minimum width is 100, or more when a scribble reaches further right.

#include "platform/krvlib/KRVLinkedList.h"
#include "xsheet/ui/DisplaySubColumn.h"

class DisplayScribbleLine;
class NotesSubColumn;
class ScribbleLine;

class DisplayNotesSubColumn : public DisplaySubColumn {
  public:
    DisplayNotesSubColumn(SubColumn* sub_column, DisplayColumn* container);
    // Deletes every scribble graphic (off the canvas).
    ~DisplayNotesSubColumn() override;

    void draw_foreground(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                         const Vector2* offset) override;
    // The cells, then one graphic per scribble of the track.
    void install_contents() override;
    void uninstall_contents() override;
    bool inq_can_scribble() const override { return true; }
    bool inq_draw_blanks() const override { return false; }

    NotesSubColumn* inq_notes() const;
    // The scribble graphics (not owned by the list: see add_scribble_graphic).
    const KRVLinkedList& inq_scribble_graphics() const { return m_scribbles; }
    // A new graphic for line, in the list and on the canvas, set as the
    // line's display graphic.
    DisplayScribbleLine* add_scribble_graphic(ScribbleLine* line);
    // Takes graphic out of the list, clears its line's display graphic and
    // deletes it (off the canvas).
    void remove_scribble_graphic(DisplayScribbleLine* graphic);
    // The graphic is being destroyed elsewhere: forget it.
    void forget_scribble_graphic(DisplayScribbleLine* graphic);
    // The bottom-left corner of the bounds: the origin of scribble points.
    Vector2 inq_origin() const;
    // The bounds less the header rows: where scribbles may lie.
    KRVRectangle inq_body() const;

  protected:
    int inq_minimum_width() const override;

  private:
    KRVLinkedList m_scribbles{false};
};

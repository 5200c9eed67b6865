#pragma once
// DisplayNumericKeyCell: the display of a key of a numeric track. It draws
// the key's values in the user's units, one box per element, optionally the
// increment from the previous key ("[ ]") or frame ("( )"), and the key
// mark; on the rows below the key, the interpolated values, increments and
// hold lines. What is shown comes from the track display's three-digit
// display type (DisplayNumericSubColumn).
//
// A double click on a number opens the cell editor over exactly that
// number; Tab and Shift+Tab move to the next or previous number, wrapping
// round the track's keys. A typed text becomes one undo step "number edit";
// text that is no number is refused and the key keeps its value. A key
// ratioed to another track is marked "R", drawn grey unless selected, shows
// its values on every row of its span and is never edited in place.

#include <memory>

#include "platform/krvlib/KRVRectangle.h"
#include "xsheet/ui/DisplayKeyCell.h"

class BaseNumericCellData;
class DisplayNumericSubColumn;
class NumericKeyCell;
class NumericSubColumn;

class DisplayNumericKeyCell : public DisplayKeyCell {
  public:
    // What an edit changes: the absolute value, the increment from the
    // previous frame, the increment from the previous key, or nothing (a
    // display of keys only).
    enum EditPart {
        edit_value = 0,
        edit_frame_increment = 1,
        edit_key_increment = 2,
        edit_nothing = 3
    };

    DisplayNumericKeyCell(KeyCell* key, DisplaySubColumn* display, int row);
    ~DisplayNumericKeyCell() override;

    using DisplayKeyCell::do_double_click;
    void draw_cell_foreground(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                              KRVDrawState state, const Vector2* offset) override;
    // False on a path track, on a ratioed key and off the numbers; else
    // opens the editor over the number hit.
    bool do_double_click(const Vector2& point) override;
    // Opens the editor on the number of the edit part and element (the
    // argument is not used); false for edit_nothing or without an editor.
    bool start_text_edit(const KRVString* text) override;
    // Parses text in the track's units and applies it to the edit part and
    // element as one undo step "number edit". Unparsable text, an unchanged
    // value, an increment on a key without a previous key and an element out
    // of range record nothing.
    void have_finished_text_edit(const KRVString& new_text) override;
    // direction 1: the next number of this key, else the first number of the
    // next key (the track's first key after its last); -1 the reverse; 0
    // this number again.
    bool move_to_editing_next_cell(int direction) override;
    // 2: right-aligned.
    int inq_text_alignment() const override;
    KRVRectangle inq_text_edit_rectangle() const override;
    // The key box, then "R" on a ratioed key.
    void draw_key_in_rect(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                          KRVDrawState state, bool highlight, const Vector2* offset) override;
    void draw_inbetween_in_rect(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                                KRVDrawState state, const Vector2* offset) override;
    // A ratioed key without highlight is dimmed.
    KRVColour inq_colour_for_key(KRVDrawState state, bool highlight) const override;
    // The numeric key inspector.
    KeyCellSubInspector* inq_sub_inspector() const override;

    // ---- New virtual operations.
    // The interpolated values of element on the inbetween rows met by rect.
    virtual void draw_inbetween_values(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                                       KRVDrawState state, const Vector2* offset, int element);
    // One row's piece of a hold line through the middle of rect; last and
    // scene_end end it in an arrow or the end mark.
    virtual void draw_hold_mark(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                                bool last, bool scene_end);
    // A ratioed key's values (as the track shows them) on every row of its
    // span, dimmed.
    virtual void draw_ratioed_values(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                                     KRVDrawState state, const Vector2* offset);
    virtual void draw_key_value(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                                KRVDrawState state, const Vector2* offset, int element);
    // Every element's value side by side from rect's left.
    virtual void draw_key_values(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                                 KRVDrawState state, const Vector2* offset);
    // The same for data's values, always dimmed.
    virtual void draw_data_values(GraphicCanvasPainter_PBC* painter, BaseNumericCellData* data,
                                  const KRVRectangle& rect, KRVDrawState state,
                                  const Vector2* offset);

    // Picks the number under point (canvas units): sets the edit part,
    // element and rectangle; false when no number is there.
    bool hit_test_edit_field(const Vector2& point);
    // Sets what the next edit changes, without a hit test.
    void set_edit_field(int part, int element);
    int inq_edit_part() const { return m_edit_part; }
    int inq_edit_element() const { return m_edit_element; }

    NumericKeyCell* inq_numeric_key() const;
    DisplayNumericSubColumn* inq_numeric_display() const;
    NumericSubColumn* inq_numeric_sub_column() const;
    // The texts of a value and an increment of element, in the track's
    // units; plain numbers without a unit handler.
    KRVString value_text(int element, double value) const;
    KRVString delta_text(int element, double value) const;

  private:
    int element_count() const;
    // Whether the unit calls treat values as positions (all but width keys).
    bool position_flag() const;
    double key_element(int element) const;
    // Draws mark (dimmed) and, unless the key holds, the increments in each
    // inbetween row met by box.
    void draw_inbetween_marks(GraphicCanvasPainter_PBC* painter, const KRVRectangle& box,
                              const Vector2* offset, const char* mark);
    void draw_inbetween_increments(GraphicCanvasPainter_PBC* painter, const KRVRectangle& box,
                                   const Vector2* offset, int element, bool from_frame);
    void draw_hold_marks(GraphicCanvasPainter_PBC* painter, const KRVRectangle& box);
    // The row's rectangle cut to box's sides; false when it misses box.
    bool row_in_box(int row, const KRVRectangle& box, KRVRectangle* out) const;

    // The edit rectangle as the hit test found it, and the cell's corner at
    // that time: the cell moves when the sheet scrolls, the number with it.
    KRVRectangle m_edit_rect;
    Vector2 m_edit_origin;
    int m_edit_part = edit_value;
    int m_edit_element = 0;
    std::unique_ptr<KRVString> m_pending_text;
};

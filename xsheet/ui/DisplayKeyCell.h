#pragma once
// DisplayKeyCell: the display of a key cell. Besides the key's own row it
// draws the key's inbetween rows (a hold line ending in an arrow or an end
// mark, or the ease curve) and the blank rows above the first key and after
// a single-frame key, and offers the hold-line handle that the pointer tool
// drags.

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVColour.h"
#include "xsheet/ui/BaseDisplayCell.h"

class KeyCell;
class KeyCellSubInspector;

class DisplayKeyCell : public BaseDisplayCell {
  public:
    DisplayKeyCell(KeyCell* key, DisplaySubColumn* display, int row);
    ~DisplayKeyCell() override;

    // Places the cell, then rebuilds the inbetween box.
    void set_bounds() override;
    BoundingBox inq_affected_bounds() const override;
    void draw_cell_foreground(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                              KRVDrawState state, const Vector2* offset) override;
    void draw_foreground(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                         const Vector2* offset) override;
    // Also reports the key to the key selection list (never a
    // frame-number key).
    void set_selected(bool selected) override;
    bool is_editable() const override;
    bool is_movable() const override;
    bool inq_only_move_vert() const override;
    void display_default_panels() override;

    virtual void draw_key_in_rect(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                                  KRVDrawState state, bool highlight, const Vector2* offset);
    virtual void draw_inbetween_in_rect(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                                        KRVDrawState state, const Vector2* offset);
    virtual KRVColour inq_colour_for_key(KRVDrawState state, bool highlight) const;
    // A hold ending on the scene's last frame ends in a bar...
    virtual bool inq_draw_bottom_line() const;
    // ...any other hold in an arrow.
    virtual bool inq_draw_arrow() const;
    // Whether point lies on the handle at the end of the hold line.
    virtual bool inq_chose_hold_control(const Vector2& point) const;

    // The "Key" tab's inspector of this kind of key; null (no key
    // inspector) here.
    virtual KeyCellSubInspector* inq_sub_inspector() const;
    // The "Timing" tab's inspector: the one with an ease editor for keys
    // that can interpolate, else the compact one.
    virtual KeyCellSubInspector* inq_timing_inspector() const;

    KeyCell* inq_key() const;
    const BoundingBox& inq_inbetween_rect() const {
        ensure_laid_out();
        return m_inbetween_box;
    }
    // The blank rows above and below, as (first, last); false when none.
    bool inq_blank_above(int* first, int* last) const;
    bool inq_blank_below(int* first, int* last) const;
    void draw_hold_line_moved(GraphicCanvasPainter_PBC* painter, KRVDrawState state, int length);
    // Sets the hold length as one undo step "change hold length".
    void move_hold_line(int length);
    // The next key's frame, or the scene length + 1.
    int inq_next_key_number() const;

  private:
    BoundingBox m_inbetween_box;
};

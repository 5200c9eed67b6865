#pragma once
// DisplayGraphic: the base of everything a GraphicCanvas_PBC shows in its
// display list: bounds, the canvas it is on, the selected state, drawing,
// picking and the operations tools and edit commands ask of a graphic.
//
// Bounds are in canvas units. A graphic is on at most one canvas; the canvas
// owns the graphics of its list (see GraphicCanvas_PBC::remove_graphic).
// Destroying a graphic that is still on a canvas takes it off first.
//
// Drawing: the canvas calls draw_self(area) for each visible graphic whose
// bounds meet the area being drawn. By default that goes on to
// draw_self(area, no tool, KRVDrawNormal), then to draw_self(painter,
// state) with the canvas's painter; a subclass overrides whichever level
// suits it.
//
// Picking: get_selection_distance answers the squared distance from a point
// to the graphic (canvas units), or -1 when the graphic cannot be picked
// there; the base answers the squared distance to its bounds (0 inside), -1
// when invisible, and -1 in a cyclic pick once it was selected in the
// current cycle.

#include <cstdint>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/KRVDrawState.h"

class GraphicCanvas_PBC;
class GraphicCanvasPainter_PBC;
class GraphicTool;

class DisplayGraphic : public KRVObject {
  public:
    DisplayGraphic();
    explicit DisplayGraphic(const BoundingBox& bounds);
    DisplayGraphic(const DisplayGraphic&) = delete;
    DisplayGraphic& operator=(const DisplayGraphic&) = delete;
    ~DisplayGraphic() override;

    // Drawing (see the class comment for the chain of defaults).
    virtual void draw_self(const KRVRectangle& area, GraphicTool* tool, KRVDrawState state);
    virtual void draw_self(const KRVRectangle& area);
    virtual void draw_self();
    virtual void draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState state);

    // Picking and selection.
    virtual void new_cyclic_selection();
    virtual double get_selection_distance(const Vector2& p, unsigned type, bool cyclic);
    // Selects the graphic (flags are the caller's; the base ignores them) and
    // answers whether it is selected afterwards.
    virtual bool select(int flags = 0);
    // Rubber-band selection: when the graphic lies inside r it is selected,
    // or toggled with extend. Answers whether it lies inside.
    virtual bool bb_select(const KRVRectangle& r, bool extend);
    virtual void unselect();
    virtual int inq_type_last_picked() const;
    virtual int inq_state_last_picked() const;

    // Edits. transform moves the graphic by m (the base maps its bounds).
    virtual void transform(const Matrix44* m);
    // Recomputes the bounds from the graphic's contents (nothing in the base).
    virtual void set_bounds();
    virtual bool copy_to_paste_buff();
    virtual bool cut_to_paste_buff();
    virtual bool delete_command();
    // The kind of graphic; 0 for the base.
    virtual int inq_DG_type() const;
    virtual void select_all();
    virtual void clear_edit();
    virtual bool is_selected() const;
    virtual void tool_type_changed(int tool_type);
    // The area a change of the graphic repaints; the bounds in the base.
    virtual BoundingBox inq_affected_bounds() const;
    virtual BoundingBox inq_unselected_bounds() const;
    virtual BoundingBox inq_transform_tool_bounds() const;
    // Whether the graphic takes a double click (false in the base).
    virtual bool do_double_click();
    // The bottom-left corner of the bounds ((0, 0) when they are empty).
    virtual Vector2 inq_position() const;
    virtual bool is_visible() const;
    // True for a graphic drawn in place of the visible area rather than in
    // canvas units (a picture fitted to the view): while it is the canvas's
    // background, moving the view repaints everything instead of shifting
    // what is painted. False in the base.
    virtual bool inq_follows_view() const;
    virtual void set_visible(bool visible);
    // Neighbours in the canvas's display list; null at the ends or off a canvas.
    virtual DisplayGraphic* inq_next() const;
    virtual DisplayGraphic* inq_prev() const;
    virtual BoundingBox inq_bounds() const;
    // A point moved onto what the graphic snaps to; the canvas grid's snap in
    // the base (the point itself off a canvas).
    virtual Vector2 snap_to(const Vector2& p) const;
    virtual Vector2 snap_to_selected(const Vector2& p) const;

    // Sets the selected state: adds the graphic to or takes it off its
    // canvas's selection list and repaints it when the state changes.
    virtual void set_selected(bool selected);
    // True when the bounds lie wholly inside r (never for empty bounds).
    virtual bool inq_is_inside(const KRVRectangle& r) const;

    // Sets the bounds and tells the canvas, which keeps an index of where
    // its graphics lie.
    void set_bounds(const BoundingBox& bounds);
    // Asks the canvas to repaint the affected bounds. A graphic whose bounds
    // change calls it (or set_bounds) after the change, so that its canvas
    // finds it at its new place.
    void need_redraw() const;
    // Drag marks set by tools while the graphic follows a drag.
    void set_is_dragging() { m_dragging = true; }
    void clear_is_dragging() { m_dragging = false; }
    bool inq_is_dragging() const { return m_dragging; }
    // Marks the graphic as picked in the current cycle of a cyclic pick.
    void set_picked_in_cycle(bool picked) { m_picked_in_cycle = picked; }
    bool inq_picked_in_cycle() const { return m_picked_in_cycle; }

    GraphicCanvas_PBC* inq_canvas() const { return m_canvas; }
    // The painter of the canvas while it draws; null at other times.
    GraphicCanvasPainter_PBC* inq_painter() const;

  protected:
    BoundingBox m_bounds;

  private:
    friend class GraphicCanvas_PBC;
    friend class DisplayListIndex;

    // Where the canvas's index holds the graphic, and the bounds it was
    // indexed with.
    struct IndexSlot {
        enum Kind { NotIndexed, InCells, Large, Unbounded };
        BoundingBox box;
        int x0 = 0;
        int y0 = 0;
        int x1 = -1;
        int y1 = -1;
        Kind kind = NotIndexed;
        std::uint64_t mark = 0;
    };

    GraphicCanvas_PBC* m_canvas = nullptr;
    DisplayGraphic* m_prev = nullptr;
    DisplayGraphic* m_next = nullptr;
    bool m_selected = false;
    bool m_visible = true;
    bool m_dragging = false;
    bool m_picked_in_cycle = false;
    // Rises along the display list: paint order for the index's answers.
    std::int64_t m_order = 0;
    IndexSlot m_index;
};

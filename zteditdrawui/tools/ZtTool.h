#pragma once
// ZtTool: the base of the painting window's tools. It adds to a panelkit
// tool what every painting tool shares:
//
// - One mouse protocol. A press records the press point; drags add their
//   screen-pixel path length to a running distance and reach
//   zttool_mouse_dragged once that distance has reached inq_drag_threshold
//   (the path counts, not the displacement, so a wandering drag that ends
//   near its start still counts as moved); the release gives one more
//   zttool_mouse_dragged when moved, then zttool_mouse_up. With the default
//   threshold 0 a click gives down, one dragged (the release event), up.
//   During zttool_mouse_dragged inq_last_point still holds the previous
//   event's point.
// - Modifier tools: while modifier keys map (through the toolkit) to another
//   tool id, that tool stands in for this one and receives every event. A
//   modifier tool starts only while this tool has no button down and never
//   for this tool's own id; it can end during its own drag, which then ends
//   through its zttool_mouse_up.
// - An optional red rubber band (uses_rubber_band), a crosshair rule
//   (manages_crosshair) and stroke feedback in drawing pixels.
// - clip_to_drawing: a canvas segment as drawing pixels, its far end moved
//   onto the drawing's edge when it lies outside.
// - The highlight colour table and its pickers.
//
// The canvas draws a tool's feedback in one pass, so draw_self draws the
// stroke feedback (zttool_draw_self) and then the overlay
// (zttool_draw_self_overlay) when the tool wants one.
//
// Nothing here reports errors: without a canvas or drawing inq_canvas and
// inq_displaydraw are null and the edit tools do nothing.

#include <memory>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/GraphicTool.h"

class DisplayDraw;
class IntPoint2List;
class KRVCursor;
class VBoundingBox;
class ZtDrawCanvas;
class ZtDrawToolkit;

class ZtTool : public GraphicTool {
  public:
    // No modifier tool (the toolkit's answer for "no tool").
    static constexpr int no_tool = -65536;

    ZtTool(ZtDrawToolkit* toolkit, int id);
    ~ZtTool() override;

    void draw_self(GraphicCanvasPainter_PBC* painter) override;
    void draw_self_overlay(GraphicCanvasPainter_PBC* painter) override;
    bool wants_overlay() const override;
    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_dragged(const KRVMouseEvent* event) override;
    void mouse_up(const KRVMouseEvent* event) override;
    void mouse_moved(const KRVMouseEvent* event) override;
    void tool_selected() override;
    void tool_unselected() override;
    void modifiers_changed(const KRVKeyEvent* event) override;
    bool key_down(const KRVKeyEvent* event) override;
    bool key_up(const KRVKeyEvent* event) override;

    // Writes the pending edit of the modifier tool, else of this tool.
    void tool_apply_edits();
    // The undo label the pending edit of the modifier tool, else of this
    // tool, will be written under; null when nothing is pending.
    KRVString inq_pending_edit_label() const;
    // The crosshair rule, then (only while a drawing is shown) the
    // zttool_update of the modifier tool or of this tool.
    void update();

    // The canvas of the last mouse event, else the toolkit's painting
    // canvas, else the current painting canvas; null when none exists.
    ZtDrawCanvas* inq_canvas() const;
    ZtDrawToolkit* inq_toolkit() const { return m_toolkit; }
    // The drawing shown on inq_canvas, or null.
    DisplayDraw* inq_displaydraw() const;
    // True when the shown drawing is processed and editable, the condition
    // for every tool that changes it.
    bool inq_drawing_editable() const;
    const Vector2& inq_press_point() const { return m_press_point; }
    const Vector2& inq_last_point() const { return m_last_point; }
    const Vector2& inq_press_screen_point() const { return m_press_screen_point; }
    const Vector2& inq_last_screen_point() const { return m_last_screen_point; }
    bool inq_button_down() const { return m_button_down; }
    bool inq_moved() const { return m_moved; }
    double inq_drag_distance() const { return m_drag_distance; }
    // The tool standing in for this one while modifiers are held, or null.
    ZtTool* inq_modifier_tool() const { return m_modifier_tool.get(); }

    // The canvas segment from -> to as drawing pixels of the shown drawing:
    // the start pixel is from's pixel; the end pixel is to's pixel when to
    // lies in the drawing, else where the ray from the start pixel meets the
    // drawing's edge (the start pixel when no edge accepts it, which also
    // covers a start outside the drawing). False, leaving the results
    // alone, without a drawing.
    bool clip_to_drawing(const Vector2& from, const Vector2& to, IntVector2* start,
                         IntVector2* end) const;
    // The edge search of clip_to_drawing on a width x height drawing, from
    // pixel p0 in the direction (dx, dy) (canvas units).
    static IntVector2 clip_ray_to_edge(const IntVector2& p0, double dx, double dy, int width,
                                       int height);

    // Stroke feedback in drawing pixels on the painter of draw_self.
    void draw_pixel(GraphicCanvasPainter_PBC* painter, const IntVector2& px,
                    const KRVColour& colour) const;
    void draw_pixels(GraphicCanvasPainter_PBC* painter, const IntPoint2List& pixels,
                     const KRVColour& colour) const;
    void draw_pixel_line(GraphicCanvasPainter_PBC* painter, const IntVector2& a,
                         const IntVector2& b, const KRVColour& colour) const;
    void draw_pixel_path(GraphicCanvasPainter_PBC* painter, const IntPoint2List& pixels,
                         const KRVColour& colour) const;

    // The rubber band's rectangle (canvas units); empty without a band or
    // when the band has no area (a click).
    BoundingBox inq_box_bounds() const;

    // The highlight colours: 0 red, 1 green, 2 blue, 3 cyan, 4 magenta,
    // 5 yellow.
    static const KRVColour& inq_highlight_colour(int index);
    // The first table entry from start on (cyclically) whose red, green and
    // blue differ from avoid by 0.99 or more in sum; when none does, the
    // last one tried ((start + 5) mod 6). Writes the colour to result and
    // answers its index.
    static int pick_highlight_colour(const KRVColour& avoid, KRVColour* result, int start);
    // The same, differing enough from both colours.
    static int pick_highlight_colour2(const KRVColour& avoid1, const KRVColour& avoid2,
                                      KRVColour* result, int start);

  protected:
    virtual void zttool_mouse_down(const KRVMouseEvent* event);
    virtual void zttool_mouse_dragged(const KRVMouseEvent* event);
    virtual void zttool_mouse_up();
    virtual void zttool_selected();
    virtual void zttool_unselected();
    virtual void zttool_modifiers_changed(int flags);
    virtual bool zttool_key_down(const KRVKeyEvent* event);
    virtual bool zttool_key_up(const KRVKeyEvent* event);
    virtual void zttool_apply_edits();
    // The step label of what zttool_apply_edits would write; null here.
    virtual KRVString zttool_pending_edit_label() const;
    // Screen pixels of path before a drag counts as moved.
    virtual int inq_drag_threshold() const;
    virtual void zttool_update();
    virtual void zttool_draw_self(GraphicCanvasPainter_PBC* painter);
    virtual bool zttool_wants_overlay() const;
    virtual void zttool_draw_self_overlay(GraphicCanvasPainter_PBC* painter);

    // The tool's own cursor (set in the subclass's constructor).
    void set_tool_cursor(int kind);
    // Asks the canvas to repaint a canvas area (nothing for an empty one).
    void redraw_area(const BoundingBox& area) const;
    // Asks the canvas to repaint the tool's overlay.
    void redraw_overlay() const;
    // Paints what is pending now.
    static void redraw_now();

    bool m_manages_crosshair = false;
    bool m_refresh_while_dragging = false;
    bool m_uses_rubber_band = false;
    std::unique_ptr<VBoundingBox> m_rubber_band;

  private:
    ZtTool* active() { return m_modifier_tool ? m_modifier_tool.get() : this; }
    const ZtTool* active() const { return m_modifier_tool ? m_modifier_tool.get() : this; }
    void add_drag_distance(const KRVMouseEvent* event, Vector2* location, Vector2* screen);
    void note_event_canvas(const KRVMouseEvent* event);
    void show_cursor_change();

    ZtDrawToolkit* m_toolkit;
    std::unique_ptr<ZtTool> m_modifier_tool;
    Vector2 m_press_screen_point;
    Vector2 m_last_screen_point;
    Vector2 m_press_point;
    Vector2 m_last_point;
    bool m_button_down = false;
    bool m_moved = false;
    ZtDrawCanvas* m_event_canvas = nullptr;
    double m_drag_distance = 0;
    bool m_crosshair_shown = false;
    const KRVCursor* m_own_cursor = nullptr;
};

#pragma once
// GraphicCanvas_PBC: the portable canvas: a display list of DisplayGraphic
// objects with a selection list, a view (origin, zoom and a zoom stack), a
// grid, pending redraw areas, and the routing of user input to a toolkit.
//
// Units. Canvas units have y upward. Screen units are pixels from the
// bottom-left corner of the canvas's visible area, also y upward; the view
// maps one to the other: screen = (canvas - origin) x zoom, where the origin
// (set_zoom_xy) is the canvas point at the bottom-left of the visible area
// and the zoom is screen pixels per canvas unit. The visible screen area
// (inq_s_area) is the partner view's size, or the size given to resized for
// a canvas without one (100 x 100 until then).
//
// Ownership. The canvas owns the graphics of its display list and its
// background; remove_graphic deletes unless asked not to. The selection list
// only points at graphics of the display list. A canvas owns the scroll
// delegate given to set_scroll_delegate but not the handler given to
// set_scroll_handler, nor its window, toolkit or partner.
//
// Redraws are collected (need_redraw) and painted when the partner view
// paints, at its next paint pass or at once through redraw_now and the
// RedrawController. Painting an area asks only the graphics whose bounds
// meet it: a large display list is indexed by a grid kept in step with
// adds, removes and bounds changes (DisplayListIndex). Moving the view by
// whole pixels at the same zoom moves what the partner already shows and
// paints only the uncovered strip.
//
// Autoscroll. While the mouse is held with the pointer outside the visible
// area, a timer (through KRVTimerDriver) scrolls the view toward the
// pointer (do_autoscroll) and sends the drag again at the pointer's new
// canvas point.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/DisplayGrid.h"
#include "platform/panelkit/DisplayListIndex.h"
#include "platform/panelkit/KRVFont.h"
#include "platform/panelkit/KRVMouseEvent.h"

class DisplayGraphic;
class GraphicCanvasHost;
class GraphicCanvasPainter_PBC;
class GraphicWindow;
class KRVCursor;
class KRVKeyEvent;
class ScrollHandler;
class TimedEvent;
class Toolkit_PBC;

class GraphicCanvas_PBC : public KRVObject {
  public:
    GraphicCanvas_PBC();
    GraphicCanvas_PBC(const GraphicCanvas_PBC&) = delete;
    GraphicCanvas_PBC& operator=(const GraphicCanvas_PBC&) = delete;
    // Deletes the graphics and the background, leaves the partner view and
    // unregisters from the redraw controller.
    ~GraphicCanvas_PBC() override;

    // --- Window, partner view and toolkit ---------------------------------
    // Remembers the window the canvas belongs to.
    virtual void initialize(GraphicWindow* window);
    GraphicWindow* inq_window() const { return m_window; }
    // The view that shows the canvas (null detaches it). The view's scroll
    // bars become the scroll handler's when the handler has none.
    void set_partner(GraphicCanvasHost* host);
    GraphicCanvasHost* inq_partner() const { return m_partner; }
    // The toolkit that receives the canvas's mouse and key events.
    void set_toolkit(Toolkit_PBC* toolkit);
    Toolkit_PBC* inq_toolkit() const { return m_toolkit; }

    // --- Display list -----------------------------------------------------
    // Appends the graphic (taking it off any other canvas first).
    void add_graphic(DisplayGraphic* g);
    // Inserts the graphic after the first graphic for which `after` answers
    // true; at the end when none does.
    void add_graphic(DisplayGraphic* g, const std::function<bool(const DisplayGraphic*)>& after);
    // Puts the graphic first (drawn first, under all others).
    void add_graphic_at_front(DisplayGraphic* g);
    // Takes the graphic off the list and the selection and repaints its area;
    // deletes it unless delete_it is false. A graphic not on this canvas is
    // left alone.
    void remove_graphic(DisplayGraphic* g, bool delete_it = true);
    void remove_all_graphics(bool delete_them = true);
    DisplayGraphic* inq_first_graphic() const { return m_first; }
    DisplayGraphic* inq_last_graphic() const { return m_last; }
    int inq_num_graphics() const { return m_count; }
    bool inq_has_graphic(const DisplayGraphic* g) const;
    // The union of the bounds of all graphics.
    BoundingBox inq_graphics_bounds() const;
    // The visible graphics whose bounds meet area, and those without
    // bounds, in display order (first underneath). Large lists answer from
    // the index without walking every graphic.
    std::vector<DisplayGraphic*> inq_graphics_in(const BoundingBox& area) const;
    // The index behind inq_graphics_in (built once the list is long).
    const DisplayListIndex& inq_index() const { return m_index; }

    // The background graphic, drawn before the display list and never
    // picked; owned. Setting one deletes the previous one; null removes it.
    void set_background(DisplayGraphic* background);
    DisplayGraphic* inq_background() const { return m_background; }
    // The colour the canvas is cleared to before anything is drawn (white).
    void set_clear_colour(const KRVColour& c);
    const KRVColour& inq_clear_colour() const { return m_clear_colour; }

    // --- Selection --------------------------------------------------------
    // The list only; the graphic's own state is the caller's (see
    // DisplayGraphic::set_selected). Adding twice keeps one entry.
    void add_selection(DisplayGraphic* g);
    void remove_selection(DisplayGraphic* g);
    // Unselects every selected graphic (DisplayGraphic::unselect) and
    // empties the list.
    void unselect_all();
    // The same, repainting the graphics' areas.
    void unselect_all_redisplay();
    const std::vector<DisplayGraphic*>& inq_selection() const { return m_selection; }
    bool inq_is_in_selection(const DisplayGraphic* g) const;
    BoundingBox inq_selection_bounds() const;

    // --- Picking ----------------------------------------------------------
    // The pick radius in screen pixels (4 by default).
    void set_pick_radius(double pixels);
    double inq_pick_radius() const { return m_pick_radius; }
    // The squared pick distance in canvas units at the current zoom.
    double inq_selection_distance2() const;
    // The visible graphic nearest to p whose get_selection_distance is not
    // negative and not beyond the pick distance; the one drawn last (on top)
    // on a tie; null when none. distance2 (when given) receives its distance.
    DisplayGraphic* pick_graphic(const Vector2& p, unsigned type = 0, bool cyclic = false,
                                 double* distance2 = nullptr) const;
    // Clears the cyclic-pick marks of every graphic.
    virtual void new_cyclic_selection();

    // --- Geometry ---------------------------------------------------------
    KRVRectangle inq_s_area() const;
    // The visible area in canvas units.
    KRVRectangle inq_area() const;
    Vector2 canvas2screen(const Vector2& p) const { return (p - m_origin) * m_zoom; }
    Vector2 screen2canvas(const Vector2& p) const { return p / m_zoom + m_origin; }
    Vector2 canvas_to_screen(const Vector2& p) const { return canvas2screen(p); }
    Vector2 screen_to_canvas(const Vector2& p) const { return screen2canvas(p); }
    KRVRectangle canvas2screen(const KRVRectangle& r) const;
    KRVRectangle screen2canvasarea(const KRVRectangle& r) const;
    // A length in screen pixels as canvas units, and back.
    double screen2canvas_length(double pixels) const { return pixels / m_zoom; }
    double canvas2screen_length(double units) const { return units * m_zoom; }

    // --- View -------------------------------------------------------------
    double inq_zoom() const { return m_zoom; }
    Vector2 inq_zoom_xy() const { return m_origin; }
    // Zooms are held between these limits (1/256 and 256 by default).
    void set_zoom_limits(double min_zoom, double max_zoom);
    double inq_min_zoom() const { return m_min_zoom; }
    double inq_max_zoom() const { return m_max_zoom; }
    // Moves the view so that canvas point (x, y) is at the bottom-left.
    virtual void set_zoom_xy(double x, double y);
    // Sets origin and zoom; with push the view it replaces goes on the zoom
    // stack first.
    void set_zoom(double x, double y, double z, bool push);
    // Changes the zoom, keeping the origin, without touching the stack.
    void set_zoom_no_stack(double z);
    // Scales the view by factor about a canvas point, which stays put on screen.
    void zoom_about(const Vector2& centre, double factor, bool push);
    void clear_zoom_stack();
    int inq_zoom_stack_depth() const { return static_cast<int>(m_zoom_stack.size()); }
    // Goes back to the view on top of the zoom stack; false when it is empty.
    bool unzoom();
    // Fits a canvas rectangle (or a screen rectangle of the current view)
    // into the visible area, centred and keeping its proportions; a non-zero
    // flag pushes the current view first. An empty rectangle does nothing.
    void zoom_to_canvas_rect(const KRVRectangle& r, int flag);
    void zoom_to_screen_rect(const KRVRectangle& r, int flag);
    // The view clear_zoom and cmd_clearzoom go back to (origin (0, 0), zoom 1
    // until set).
    void set_zoom_for_cmd_clearzoom(double x, double y, double z);
    // Applies the clear-zoom view and empties the zoom stack; repaints when
    // redraw is true.
    void clear_zoom(bool redraw);
    void cmd_clearzoom() { clear_zoom(true); }
    // Back one step on the zoom stack, or half the zoom about the centre of
    // the visible area when the stack is empty.
    void cmd_zoomout();
    // Twice the zoom about the centre of the visible area, pushing the view.
    void cmd_zoomin();
    // Drags the canvas contents by delta (canvas units): the view moves the
    // other way.
    virtual void pan_image(const Vector2& delta);
    // Moves the view by whole screen pixels (dx to the right, dy upward),
    // keeping it within the scroll extent widened by the visible area (see
    // inq_scroll_extent); answers whether the view moved. What the wheel and
    // autoscroll do.
    bool scroll_by_pixels(double dx, double dy);
    // The canvas's whole extent, for the scroll bars; none (empty) by default.
    void set_frame(const KRVRectangle& frame);
    void clear_frame();
    KRVRectangle inq_frame() const;
    bool inq_has_frame() const { return m_has_frame; }
    // The frame when set, else the bounds of all graphics.
    BoundingBox inq_scroll_extent() const;
    // Called after every change of origin, zoom or size; tells the scroll
    // handler. Subclasses extend it.
    virtual void view_changed();

    // --- Size -------------------------------------------------------------
    // The partner view's size changed (or, without one, the canvas's own).
    void resized(const Vector2& size);
    // Hooks run by resized; nothing in the base.
    virtual void resize();
    virtual void after_resize();

    // --- Redraw -----------------------------------------------------------
    void need_redraw();
    // Repaints a canvas area; an empty box asks for nothing.
    void need_redraw(const BoundingBox& area);
    // Repaints a canvas rectangle; one with zero width and height repaints
    // only what tools draw over the graphics.
    void need_redraw(const KRVRectangle& area);
    void set_always_redraw_all(bool on) { m_always_redraw_all = on; }
    bool inq_always_redraw_all() const { return m_always_redraw_all; }
    bool inq_needs_redraw() const;
    bool inq_redraw_all_pending() const { return m_redraw_all; }
    bool inq_overlay_redraw_pending() const { return m_overlay_redraw; }
    BoundingBox inq_redraw_area() const { return m_redraw_area; }
    // Forgets what is pending (after it was painted).
    void clear_pending_redraw();
    // Hands what is pending to the partner view for its next paint pass.
    virtual void update();
    // Repaints the whole canvas now.
    virtual void refresh();
    // Paints what is pending now (through the partner view).
    void redraw_now();
    // Moves the pixels already drawn in a screen rectangle by delta and
    // repaints the uncovered part (everything, without a partner).
    void move_rect_display_remainder(const KRVRectangle& screen_rect, const Vector2& delta);

    // --- Drawing ----------------------------------------------------------
    // Draws the canvas's area `area` (canvas units) with the painter: the
    // background, the grid, the display list (display_primitives), the
    // controls and what the current tool draws over them. Forgets the
    // pending redraw it covers.
    void display(GraphicCanvasPainter_PBC& painter, const KRVRectangle& area);
    virtual void display_background(const KRVRectangle& area);
    virtual void display_primitives(const KRVRectangle& area);
    virtual void draw_controls(const KRVRectangle& area);
    // What the tools draw over the graphics.
    virtual void display_overlay(const KRVRectangle& area);
    // The painter while display runs; null otherwise.
    GraphicCanvasPainter_PBC* inq_painter() const { return m_painter; }
    // The canvas's current font; the painter starts with it.
    void set_font(const KRVFont& font) { m_font = font; }
    const KRVFont& inq_font() const { return m_font; }

    DisplayGrid& inq_grid() { return m_grid; }
    const DisplayGrid& inq_grid() const { return m_grid; }

    // --- Cursor -----------------------------------------------------------
    void set_cursor(const KRVCursor* cursor);
    const KRVCursor* inq_cursor() const { return m_cursor; }
    // Shows the current tool's cursor (the arrow without a tool).
    void change_cursor();

    // --- Scrolling --------------------------------------------------------
    void set_scroll_handler(ScrollHandler* handler);
    // Like set_scroll_handler, and the canvas owns the handler.
    void set_scroll_delegate(ScrollHandler* delegate);
    ScrollHandler* inq_scroll_handler() const { return m_scroll_handler; }
    // The directions autoscroll may move in (both by default).
    void set_autoscroll(bool horizontal, bool vertical);
    bool inq_autoscroll_horizontal() const { return m_autoscroll_h; }
    bool inq_autoscroll_vertical() const { return m_autoscroll_v; }
    // Whether a drag held outside the visible area scrolls at all (on by
    // default).
    void set_autoscroll_enabled(bool on);
    bool inq_autoscroll_enabled() const { return m_autoscroll_enabled; }
    // Seconds between autoscroll steps (0.05 by default).
    void set_autoscroll_period(double seconds);
    bool inq_autoscroll_running() const;
    // One autoscroll step for a drag event whose screen location lies
    // outside the visible area: the view moves by how far the pointer is
    // past each edge (in the enabled directions), as adjusted by
    // about_to_autoscroll. Answers whether the view moved.
    virtual bool do_autoscroll(const KRVMouseEvent* event);
    // Lets a subclass change an autoscroll step (canvas units) before it is
    // made; nothing in the base.
    virtual void about_to_autoscroll(Vector2* delta);

    // --- Events -----------------------------------------------------------
    // Passed on to the toolkit; a canvas without one ignores them.
    virtual void mouse_down(const KRVMouseEvent* event);
    virtual void mouse_dragged(const KRVMouseEvent* event);
    virtual void mouse_up(const KRVMouseEvent* event);
    virtual void mouse_moved(const KRVMouseEvent* event);
    // The pointer left the view with no button held.
    virtual void mouse_left();
    // Answer whether the key was handled.
    virtual bool key_down(const KRVKeyEvent* event);
    virtual bool key_up(const KRVKeyEvent* event);
    virtual void modifiers_changed(const KRVKeyEvent* event);
    bool inq_mouse_is_down() const { return m_mouse_down; }
    // Where the mouse was last seen on the canvas (canvas units).
    const Vector2& inq_last_mouse_location() const { return m_last_mouse; }

    // --- Flags ------------------------------------------------------------
    void set_diagnostic(bool on) { m_diagnostic = on; }
    bool inq_diagnostic() const { return m_diagnostic; }
    void set_start_printing() { m_printing = true; }
    void set_stop_printing() { m_printing = false; }
    bool inq_is_printing() const { return m_printing; }

  private:
    friend class DisplayGraphic;

    // The graphic's bounds may have changed: keep the index in step.
    void graphic_bounds_changed(DisplayGraphic* g);
    // Tells the partner when the graphics make the scroll extent.
    void extent_may_have_changed();
    // Builds or rebuilds the index when the list grew or shrank a lot.
    void refresh_index() const;
    bool move_painted_pixels(const Vector2& old_origin, double old_zoom);
    void update_autoscroll(const KRVMouseEvent* event);
    void autoscroll_step();
    void stop_autoscroll();

    struct View {
        Vector2 origin;
        double zoom;
    };

    void apply_view(const Vector2& origin, double zoom);
    double clamp_zoom(double z) const;
    void link_after(DisplayGraphic* g, DisplayGraphic* after);
    void renumber();
    void unlink(DisplayGraphic* g);
    void invalidate_partner(const BoundingBox& area);

    GraphicWindow* m_window = nullptr;
    GraphicCanvasHost* m_partner = nullptr;
    Toolkit_PBC* m_toolkit = nullptr;

    DisplayGraphic* m_first = nullptr;
    DisplayGraphic* m_last = nullptr;
    int m_count = 0;
    DisplayGraphic* m_background = nullptr;
    std::vector<DisplayGraphic*> m_selection;
    KRVColour m_clear_colour{1.0, 1.0, 1.0};

    double m_pick_radius = 4.0;
    Vector2 m_origin;
    double m_zoom = 1.0;
    double m_min_zoom = 1.0 / 256;
    double m_max_zoom = 256;
    std::vector<View> m_zoom_stack;
    View m_clear_view{Vector2(0, 0), 1.0};
    bool m_has_frame = false;
    KRVRectangle m_frame;
    Vector2 m_own_size{100, 100};

    bool m_always_redraw_all = false;
    bool m_redraw_all = false;
    bool m_overlay_redraw = false;
    BoundingBox m_redraw_area;
    // The areas asked for, kept apart while few, so the partner repaints
    // them and not the box around them.
    std::vector<BoundingBox> m_redraw_boxes;
    mutable DisplayListIndex m_index;
    mutable int m_index_built_at = 0;

    GraphicCanvasPainter_PBC* m_painter = nullptr;
    KRVFont m_font;
    DisplayGrid m_grid;
    const KRVCursor* m_cursor = nullptr;

    ScrollHandler* m_scroll_handler = nullptr;
    std::unique_ptr<ScrollHandler> m_owned_scroll_handler;
    bool m_autoscroll_h = true;
    bool m_autoscroll_v = true;
    bool m_autoscroll_enabled = true;
    double m_autoscroll_period = 0.05;
    std::unique_ptr<TimedEvent> m_autoscroll_timer;
    KRVMouseEvent m_drag_event;

    bool m_mouse_down = false;
    Vector2 m_last_mouse;
    bool m_diagnostic = false;
    bool m_printing = false;
};

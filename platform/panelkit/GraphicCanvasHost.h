#pragma once
// GraphicCanvasHost: the window-system view a canvas draws in (its partner).
//
// The canvas works in screen pixels with y upward from the bottom-left of
// the host's area; the host turns that into its own pixels, repaints by
// calling GraphicCanvas_PBC::display with a painter for its device, and
// passes user input to the canvas's event operations.

#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Vector2.h"

class GraphicCanvas_PBC;
class KRVCursor;
class ScrollBarHost;

class GraphicCanvasHost {
  public:
    GraphicCanvasHost() = default;
    GraphicCanvasHost(const GraphicCanvasHost&) = delete;
    GraphicCanvasHost& operator=(const GraphicCanvasHost&) = delete;
    virtual ~GraphicCanvasHost();

    // The size of the drawing area in pixels.
    virtual Vector2 inq_host_size() const = 0;
    // Asks for a repaint of a screen rectangle soon (at the next paint pass).
    virtual void invalidate_screen_rect(const KRVRectangle& screen_rect) = 0;
    virtual void invalidate_all() = 0;
    // Paints whatever is waiting now.
    virtual void repaint_now() = 0;
    virtual void show_cursor(const KRVCursor* cursor) = 0;
    // Moves the pixels already drawn in a screen rectangle by delta (screen
    // pixels, y upward) and asks for the uncovered part to be repainted.
    virtual void scroll_screen_rect(const KRVRectangle& screen_rect, const Vector2& delta) = 0;
    // The scroll bars of the view; null when it has none.
    virtual ScrollBarHost* inq_scroll_bar_host() = 0;
    // The graphics the scroll extent is made of changed (added, removed,
    // moved): the host brings its scroll bars up to date soon, through the
    // canvas's view_changed. Nothing by default.
    virtual void scroll_extent_changed();
    // The canvas is going away or taking another partner: forget it.
    virtual void canvas_detached(GraphicCanvas_PBC* canvas) = 0;
};

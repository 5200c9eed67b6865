#pragma once
// GraphicCanvasView: the Qt view that shows a canvas: a thin
// QAbstractScrollArea whose viewport paints the canvas through a
// GraphicCanvasPainter and hands mouse, wheel and key events to it, turned
// into the framework's events through KRVInputMap.
//
// Mouse presses give click count 1, the press of a double click count 2;
// the drags and the release that follow a press carry its count and button.
// A press whose release the view never gets (a modal dialog or drag run by
// the press took it) still ends with a release, so the next press is taken.
// Moves with no button held arrive as mouse_moved, and the pointer leaving
// the view with no button held as mouse_left. Keys with a framework
// code go to key_down / key_up; a key the canvas does not take goes on to
// the application's key_down / key_up (its own keys, then its event sink),
// and only a key nobody takes is left to the widgets around the view.
// Pressing or releasing a modifier key alone goes to modifiers_changed.
// The wheel scrolls the view (Shift+wheel sideways) within the canvas's
// scroll extent; with Control it zooms about
// the pointer. The scroll bars are the canvas's scroll handler's; a canvas
// without a handler is given a ScrollDelegate, so the bars appear when its
// graphics (or frame) reach beyond the view. Moving a bar scrolls through
// scrollContentsBy: the handler moves the view, and a move by whole pixels
// shifts what is already painted and paints only the uncovered strip.
// Paint passes draw each rectangle of the exposed region on its own.

#include <QAbstractScrollArea>
#include <QRect>
#include <QRegion>

#include "platform/panelkit/GraphicCanvasHost.h"
#include "platform/panelkit/ScrollBarHost.h"

class GraphicCanvas_PBC;

class GraphicCanvasView : public QAbstractScrollArea,
                          public GraphicCanvasHost,
                          public ScrollBarHost {
    Q_OBJECT

  public:
    explicit GraphicCanvasView(QWidget* parent = nullptr);
    ~GraphicCanvasView() override;

    // Shows the canvas (null shows nothing); the canvas learns its partner.
    void set_partner(GraphicCanvas_PBC* canvas);
    GraphicCanvas_PBC* inq_partner() const { return m_canvas; }

    // A point of the viewport (Qt pixels, y downward) in canvas units, and back.
    Vector2 widget2canvas(const QPointF& p) const;
    QPointF canvas2widget(const Vector2& p) const;

    // GraphicCanvasHost
    Vector2 inq_host_size() const override;
    void invalidate_screen_rect(const KRVRectangle& screen_rect) override;
    void invalidate_all() override;
    void repaint_now() override;
    void show_cursor(const KRVCursor* cursor) override;
    void scroll_screen_rect(const KRVRectangle& screen_rect, const Vector2& delta) override;
    ScrollBarHost* inq_scroll_bar_host() override { return this; }
    void canvas_detached(GraphicCanvas_PBC* canvas) override;
    void scroll_extent_changed() override;

    // ScrollBarHost
    void set_scroll_bar(bool horizontal, double proportion, double position) override;
    void enable_scroll_bar(bool horizontal, bool on) override;

    QSize sizeHint() const override;

    // A modal drag run by the press took the button's release: the press
    // ends here, as a release where the pointer is now, so the next press
    // is taken and later moves are no longer drags of the old press (which
    // would scroll the canvas when they leave it). Nothing without a press.
    void end_press_taken_by_drag();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

  private:
    void press(QMouseEvent* event, int click_count);
    void set_pressed(bool pressed);
    // Ends a press whose release the view will not get, as a release at
    // screen (viewport pixels, y up). Nothing without a press.
    void end_press_at(const Vector2& screen);
    QRect screen2widget(const KRVRectangle& screen_rect) const;
    double bar_position(bool horizontal) const;

    GraphicCanvas_PBC* m_canvas = nullptr;
    bool m_pressed = false;
    int m_press_button = 0;
    Qt::MouseButton m_press_qt_button = Qt::NoButton;
    int m_click_count = 1;
    // Where the held button was last seen (viewport pixels, y up).
    Vector2 m_held_at;
    bool m_setting_bars = false;
    bool m_extent_sync_queued = false;
    QRegion m_pending;
};

// The name the window code knows the canvas view by.
using MFCGraphicCanvasView = GraphicCanvasView;

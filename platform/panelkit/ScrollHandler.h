#pragma once
// ScrollHandler: ties a canvas's scroll bars to what scrolling means for it.
//
// The handler holds the scroll-bar host (the view with the bars, possibly
// none yet) and whether it uses the horizontal and the vertical bar. Code
// that moves the view sets the bars with set_scroll_bars; the view calls
// did_scroll when the user moves a bar (with -1 for the bar that did not
// move), between doing_scroll (the user took hold of a slider) and
// done_scroll (let go). The base's did_scroll, doing_scroll and done_scroll
// do nothing; subclasses scroll. Proportions and positions are as in
// ScrollBarHost (0 to 1; vertical 1 at the top).

class GraphicCanvas_PBC;
class ScrollBarHost;

class ScrollHandler {
  public:
    explicit ScrollHandler(ScrollBarHost* view = nullptr, bool horizontal = true,
                           bool vertical = true);
    ScrollHandler(const ScrollHandler&) = default;
    ScrollHandler& operator=(const ScrollHandler&) = default;
    virtual ~ScrollHandler();

    // Sets the bars; a value of -1 (any negative value) leaves that value as
    // it is. Values above 1 are taken as 1. Bars the handler does not use are
    // recorded but not shown.
    virtual void set_scroll_bars(double h_size, double h_pos, double v_size, double v_pos);
    virtual void did_scroll(double h, double v);
    virtual void doing_scroll();
    virtual void done_scroll();
    // Called by the canvas after its view (origin, zoom, size) changed;
    // nothing in the base.
    virtual void canvas_view_changed(GraphicCanvas_PBC* canvas);

    // The view whose bars are driven. Setting one hands it the current values.
    void set_view(ScrollBarHost* view);
    ScrollBarHost* inq_view() const { return m_view; }
    bool inq_uses_horizontal() const { return m_horizontal; }
    bool inq_uses_vertical() const { return m_vertical; }
    double inq_h_size() const { return m_h_size; }
    double inq_h_pos() const { return m_h_pos; }
    double inq_v_size() const { return m_v_size; }
    double inq_v_pos() const { return m_v_pos; }

  private:
    void push_to_view();

    ScrollBarHost* m_view = nullptr;
    bool m_horizontal = true;
    bool m_vertical = true;
    double m_h_size = 1.0;
    double m_h_pos = 0.0;
    double m_v_size = 1.0;
    double m_v_pos = 1.0;
};

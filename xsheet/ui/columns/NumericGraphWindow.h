#pragma once
// NumericGraphWindow: what the numeric inspectors need of the parameter
// graph window (the whole-track curve editor): which track it shows, and
// showing or hiding it. The window registers a maker with
// NumericColumnSubInspector_PBC::set_graph_window_maker; until one is
// registered, "Parameter Graph" opens nothing.

class NumericSubColumn;

class NumericGraphWindow {
  public:
    virtual ~NumericGraphWindow() = default;
    // The track to show; null shows none.
    virtual void set_column(NumericSubColumn* column) = 0;
    virtual void order_front() = 0;
    virtual void order_out() = 0;
    virtual bool is_visible() const = 0;
};

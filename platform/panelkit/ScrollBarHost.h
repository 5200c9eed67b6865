#pragma once
// ScrollBarHost: the window-system side of a pair of scroll bars, as a
// ScrollHandler drives them.
//
// Proportions (the visible fraction of the whole) and positions run from 0
// to 1. Horizontal positions grow to the right; vertical positions grow
// upward, so 1 puts the vertical slider at the top.

class ScrollBarHost {
  public:
    ScrollBarHost() = default;
    ScrollBarHost(const ScrollBarHost&) = delete;
    ScrollBarHost& operator=(const ScrollBarHost&) = delete;
    virtual ~ScrollBarHost();

    virtual void set_scroll_bar(bool horizontal, double proportion, double position) = 0;
    // Shows (on) or hides one of the bars.
    virtual void enable_scroll_bar(bool horizontal, bool on) = 0;
};

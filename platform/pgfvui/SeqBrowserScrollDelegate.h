#pragma once
// SeqBrowserScrollDelegate: the sequence browser's scroll delegate: the
// standard bars over the thumbnails (panelkit's ScrollDelegate), and
// scrolling by whole cells along the orientation (columns for a row, rows
// for a column or a grid) that never leaves the first cell's edge behind
// nor scrolls past the last.
#include "platform/panelkit/ScrollDelegate.h"

class ScrollBarHost;
class SeqBrowserCanvas_PBC;

class SeqBrowserScrollDelegate : public ScrollDelegate {
  public:
    // view: the bars' host (may be null); both bars on.
    explicit SeqBrowserScrollDelegate(SeqBrowserCanvas_PBC* browser, ScrollBarHost* view = nullptr);
    ~SeqBrowserScrollDelegate() override;

    // Moves the view n cells on (negative: back); answers whether it moved.
    bool scroll_cells(int n);
    // The first cell shown at the view's top-left (0 when none).
    int inq_first_shown() const;

  private:
    SeqBrowserCanvas_PBC* m_browser;
};

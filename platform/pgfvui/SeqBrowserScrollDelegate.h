#pragma once
// SeqBrowserScrollDelegate: scrolls a sequence browser by whole cells along
// its orientation (columns for a row, rows for a column or a grid), within
// its thumbnails: the view never leaves the first cell's edge behind, nor
// scrolls past the last.
class SeqBrowserCanvas_PBC;

class SeqBrowserScrollDelegate {
  public:
    explicit SeqBrowserScrollDelegate(SeqBrowserCanvas_PBC* browser) : m_browser(browser) {}

    // Moves the view n cells on (negative: back); answers whether it moved.
    bool scroll_cells(int n);
    // The first cell shown at the view's top-left (0 when none).
    int inq_first_shown() const;

  private:
    SeqBrowserCanvas_PBC* m_browser;
};

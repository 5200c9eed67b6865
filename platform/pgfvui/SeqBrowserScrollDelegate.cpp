/*
 * Scrolls the browser by whole cells: the first shown cell is worked out from the visible area,
 * the target is clamped to the list, and the canvas is panned to bring the target's edge to the
 * view's.
 */
#include "platform/pgfvui/SeqBrowserScrollDelegate.h"

#include <algorithm>
#include <cmath>

#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"

namespace {

// The number of cells along the scrolling direction.
int lines(const SeqBrowserCanvas_PBC* b) {
    const int n = b->inq_num_thumbnails();
    if (b->inq_orientation() == 2) {
        // Rounds up so a part-filled row counts: 9 thumbnails in 4 columns make 3 rows.
        return (n + b->inq_grid_columns() - 1) / b->inq_grid_columns();
    }
    return n;
}

}  // namespace

SeqBrowserScrollDelegate::SeqBrowserScrollDelegate(SeqBrowserCanvas_PBC* browser,
                                                   ScrollBarHost* view)
    : ScrollDelegate(browser, view, true, true), m_browser(browser) {}

SeqBrowserScrollDelegate::~SeqBrowserScrollDelegate() = default;

int SeqBrowserScrollDelegate::inq_first_shown() const {
    if (!m_browser) {
        return 0;
    }
    const KRVRectangle area = m_browser->inq_area();
    if (m_browser->inq_orientation() == 0) {
        // The small addition stops an edge at 359.9999999999 from rounding down to column 2
        // instead of 3.
        return std::max(0, static_cast<int>(std::floor(
                               area.inq_left() / SeqBrowserCanvas_PBC::cell_width + 1e-9)));
    }
    return std::max(0, static_cast<int>(
                           std::floor(-area.inq_top() / SeqBrowserCanvas_PBC::cell_height + 1e-9)));
}

bool SeqBrowserScrollDelegate::scroll_cells(int n) {
    if (!m_browser || n == 0 || lines(m_browser) == 0) {
        return false;
    }
    const int first = inq_first_shown();
    const int target = std::clamp(first + n, 0, lines(m_browser) - 1);
    // At either end of the list the clamp leaves nothing to do.
    if (target == first) {
        return false;
    }
    const KRVRectangle area = m_browser->inq_area();
    Vector2 delta(0, 0);
    if (m_browser->inq_orientation() == 0) {
        delta.x = area.inq_left() - target * SeqBrowserCanvas_PBC::cell_width;
    } else {
        // Row tops lie at negative y, hence the plus: from a top of 0, target 2 pans by 280.
        delta.y = area.inq_top() + target * SeqBrowserCanvas_PBC::cell_height;
    }
    m_browser->pan_image(delta);
    return true;
}

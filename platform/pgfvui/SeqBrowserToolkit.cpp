/*
 * Turns clicks and keys into selection calls on the browser canvas, which does the range checks.
 * Without a browser, clicks are dropped and keys go to the base toolkit.
 */
#include "platform/pgfvui/SeqBrowserToolkit.h"

#include <algorithm>

#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"

SeqBrowserToolkit::SeqBrowserToolkit() = default;
SeqBrowserToolkit::~SeqBrowserToolkit() = default;

SeqBrowserCanvas_PBC* SeqBrowserToolkit::inq_browser() const {
    return dynamic_cast<SeqBrowserCanvas_PBC*>(inq_canvas());
}

void SeqBrowserToolkit::mouse_down(const KRVMouseEvent* event) {
    SeqBrowserCanvas_PBC* b = inq_browser();
    if (!b || !event) {
        return;
    }
    const int pos = b->position_at(event->inq_location());
    if (pos < 0) {
        return;
    }
    int start = -1;
    int end = -1;
    b->inq_sel(&start, &end);
    // Extends from the first selected position: with [3, 4) selected, a shift-click on 6 gives [3,
    // 7), and one on 1 gives [1, 4).
    if (event->inq_shift() && start >= 0) {
        b->set_sel(std::min(start, pos), std::max(start + 1, pos + 1));
    } else {
        b->f_goto(pos);
    }
}

bool SeqBrowserToolkit::handle_keydown(const KRVKeyEvent* event) {
    SeqBrowserCanvas_PBC* b = inq_browser();
    if (!b || !event) {
        return ZtBaseToolkit::handle_keydown(event);
    }
    switch (event->inq_key_code()) {
        case KRVKeyEvent::KeyLeft:
        case KRVKeyEvent::KeyUp:
            // The key counts as handled even when the step is refused at an end.
            b->f_backward();
            return true;
        case KRVKeyEvent::KeyRight:
        case KRVKeyEvent::KeyDown:
            b->f_forward();
            return true;
        case KRVKeyEvent::KeyHome:
            b->f_goto(0);
            return true;
        case KRVKeyEvent::KeyEnd:
            // A missing or empty list gives -1, which f_goto() refuses.
            b->f_goto(b->inq_list() ? b->inq_list()->size() - 1 : -1);
            return true;
        default:
            return ZtBaseToolkit::handle_keydown(event);
    }
}

/*
 * Drives whatever canvas the subclass answers from inq_browser_canvas, and does nothing while that
 * is null. common_init sets the canvas up once; after that show_list passes it the mode, then the
 * list, and fits last, because fit_all measures the thumbnails the list produced.
 */
#include "platform/pgfvui/SeqBrowserWindow_PBC.h"

#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/pgfvui/SeqBrowserScrollDelegate.h"

SeqBrowserWindow_PBC::SeqBrowserWindow_PBC() = default;

SeqBrowserWindow_PBC::~SeqBrowserWindow_PBC() = default;

ZtCanvas_PBC* SeqBrowserWindow_PBC::inq_zt_canvas() {
    return inq_browser_canvas();
}

void SeqBrowserWindow_PBC::show_list(DrawingList* list, int display_mode, CurrDrawMngr* mngr) {
    SeqBrowserCanvas_PBC* b = inq_browser_canvas();
    if (!b) {
        return;
    }
    b->set_display_mode(display_mode);
    b->set_list(list, mngr);
    fit_shown_list();
}

void SeqBrowserWindow_PBC::fit_shown_list() {
    fit_all();
}

void SeqBrowserWindow_PBC::fit_all() {
    SeqBrowserCanvas_PBC* b = inq_browser_canvas();
    if (b && b->inq_num_thumbnails() > 0) {
        // The false asks for a zoom rounded down to a power of two, so a fit of 0.7 shows at 0.5
        // with room to spare.
        b->zoom_rect_to_win(b->inq_frame(), ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT, false);
        b->need_redraw();
    }
}

void SeqBrowserWindow_PBC::common_init() {
    SeqBrowserCanvas_PBC* b = inq_browser_canvas();
    // An existing delegate makes a repeated call harmless: it is not replaced and the display mode
    // chosen since is kept.
    if (b && !inq_scroll_delegate()) {
        b->set_scroll_delegate(new SeqBrowserScrollDelegate(b));
        b->set_display_mode(2);
    }
}

SeqBrowserScrollDelegate* SeqBrowserWindow_PBC::inq_scroll_delegate() {
    SeqBrowserCanvas_PBC* b = inq_browser_canvas();
    return b ? dynamic_cast<SeqBrowserScrollDelegate*>(b->inq_scroll_handler()) : nullptr;
}

void SeqBrowserWindow_PBC::close_browser() {
    if (SeqBrowserCanvas_PBC* b = inq_browser_canvas()) {
        b->close();
    }
}

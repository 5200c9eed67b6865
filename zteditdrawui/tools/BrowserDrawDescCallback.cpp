/*
 * Passes a drawing description on to the canvas of the current browser window, and does nothing
 * when there is no window or it has no canvas.
 */
#include "zteditdrawui/tools/BrowserDrawDescCallback.h"

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"

void BrowserDrawDescCallback::set_draw_desc(const KRVString& description) {
    PGBrowserWindow_PBC* window = PGBrowserWindow_PBC::inq_curr_window();
    if (window == nullptr) {
        return;
    }
    if (SeqBrowserCanvas_PBC* canvas = window->inq_browser_canvas()) {
        canvas->f_goto_draw_desc(description);
    }
}

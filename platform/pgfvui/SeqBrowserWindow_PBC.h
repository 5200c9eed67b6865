#pragma once
// SeqBrowserWindow_PBC: the portable part of a sequence browser window: a
// SeqBrowserCanvas_PBC with a SeqBrowserToolkit and a scroll delegate. The
// subclass provides the canvas and the toolkit.
//
// close_browser ends the browser (the current drawing becomes -1, its
// watcher goes); the destructor of the canvas does the same when it was
// not called.
#include "platform/pgfvui/ZtWindow_PBC.h"

class DrawingList;
class CurrDrawMngr;
class SeqBrowserCanvas_PBC;
class SeqBrowserScrollDelegate;

class SeqBrowserWindow_PBC : public ZtWindow_PBC {
  public:
    SeqBrowserWindow_PBC();
    ~SeqBrowserWindow_PBC() override;

    virtual SeqBrowserCanvas_PBC* inq_browser_canvas() = 0;
    // Gives the canvas its scroll delegate (owned by the canvas) and the
    // draft mode; subclasses call it once their canvas exists.
    void common_init();
    ZtCanvas_PBC* inq_zt_canvas() override;

    // Shows list (not owned) in display mode 2 or 9 (another mode keeps the
    // current one) and sizes the thumbnails to the view (fit_shown_list).
    void show_list(DrawingList* list, int display_mode = 2, CurrDrawMngr* mngr = nullptr);
    // Fits every thumbnail to the view.
    void fit_all();
    // How show_list sizes the thumbnails it shows: fit_all here; a window
    // whose view keeps its own thumbnail size does that instead.
    virtual void fit_shown_list();
    // The canvas's delegate; null before common_init.
    SeqBrowserScrollDelegate* inq_scroll_delegate();
    void close_browser();
};

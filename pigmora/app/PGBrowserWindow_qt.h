#pragma once
// PGBrowserWindow: a browser window of Pigmora on screen: the document's
// drawings on a sequence browser canvas in a frame of its own, a child of
// the main frame. Destroying the window closes the browser and the
// document (see PGBrowserWindow_PBC).

#include <memory>

#include "pigmora/app/PGBrowserWindow_PBC.h"

class MFCZtWindow;
class SeqBrowserCanvas;
class SeqBrowserToolkit;

class PGBrowserWindow : public PGBrowserWindow_PBC {
  public:
    PGBrowserWindow();
    ~PGBrowserWindow() override;

    SeqBrowserCanvas_PBC* inq_browser_canvas() override;
    ZtBaseToolkit* inq_zt_toolkit() override;
    // Makes the window's frame, titled and placed at rect (empty: the main
    // frame's next place, at a size of its own), shown; the window owns it.
    MFCZtWindow* create_frame(const char* title, const KRVRectangle& rect);
    MFCZtWindow* inq_zt_frame() const { return m_frame; }

  private:
    std::unique_ptr<SeqBrowserCanvas> m_canvas;
    std::unique_ptr<SeqBrowserToolkit> m_toolkit;
    MFCZtWindow* m_frame = nullptr;
};

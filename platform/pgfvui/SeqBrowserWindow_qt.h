#pragma once
// SeqBrowserWindow: a sequence browser window of the Qt backend: a
// SeqBrowserCanvas and a SeqBrowserToolkit, both owned, in an MFCZtWindow
// frame made by create_frame. Destroying the window closes the browser.
#include <memory>

#include "platform/pgfvui/SeqBrowserWindow_PBC.h"

class MFCZtWindow;
class QImage;
class QWidget;
class SeqBrowserCanvas;
class SeqBrowserToolkit;
class ZtBaseToolkit;

class SeqBrowserWindow : public SeqBrowserWindow_PBC {
  public:
    SeqBrowserWindow();
    ~SeqBrowserWindow() override;

    SeqBrowserCanvas_PBC* inq_browser_canvas() override;
    ZtBaseToolkit* inq_zt_toolkit() override;
    SeqBrowserCanvas* inq_qt_canvas() const { return m_canvas.get(); }

    // Makes the window's frame, titled and placed at rect, shown; the window
    // owns it.
    MFCZtWindow* create_frame(const char* title, const KRVRectangle& rect,
                              QWidget* parent = nullptr);
    MFCZtWindow* inq_zt_frame() const { return m_frame; }
    // What the canvas's view shows now, drawn off screen (a null image
    // without a frame).
    QImage grab_canvas();

  private:
    std::unique_ptr<SeqBrowserCanvas> m_canvas;
    std::unique_ptr<SeqBrowserToolkit> m_toolkit;
    MFCZtWindow* m_frame = nullptr;
};

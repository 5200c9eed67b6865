#pragma once
// ZtWindow: a window of the Qt backend that shows drawings: a ZtCanvas and
// a ZtBaseToolkit, both owned, in an MFCZtWindow frame made by
// create_frame.
#include <memory>

#include "platform/krvlib/KRVRectangle.h"
#include "platform/pgfvui/ZtWindow_PBC.h"

class MFCZtWindow;
class QImage;
class QWidget;
class ZtCanvas;

class ZtWindow : public ZtWindow_PBC {
  public:
    ZtWindow();
    ~ZtWindow() override;

    ZtCanvas_PBC* inq_zt_canvas() override;
    ZtBaseToolkit* inq_zt_toolkit() override;
    ZtCanvas* inq_qt_canvas() const { return m_canvas.get(); }

    // Makes the window's frame, an MDI child of the main frame (a window of
    // its own without one), titled and placed at rect, shown. The window
    // owns it.
    MFCZtWindow* create_frame(const char* title, const KRVRectangle& rect,
                              QWidget* parent = nullptr);
    MFCZtWindow* inq_zt_frame() const { return m_frame; }

    // What the canvas's view shows now, drawn off screen (a null image
    // without a frame).
    QImage grab_canvas();

  private:
    std::unique_ptr<ZtCanvas> m_canvas;
    std::unique_ptr<ZtBaseToolkit> m_toolkit;
    MFCZtWindow* m_frame = nullptr;
};

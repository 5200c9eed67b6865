#pragma once
// ZtColModRefWindow: the reference window on screen, one per program,
// titled "Reference" and made with its frame (hidden) on the first
// inq_window: the reference canvas's view over the control bar, the
// colour-pick toolkit, updated at idle time. Closing the frame hides it.

#include <memory>

#include "pigmora/app/ZtColModRefWindow_PBC.h"

class MFCZtWindow;
class ZtColModRefCanvas;
class ZtColModRefControlBar;
class ZtColModRefToolkit;

class ZtColModRefWindow : public ZtColModRefWindow_PBC {
  public:
    static ZtColModRefWindow* inq_window();
    static ZtColModRefWindow* inq_curr_window();
    // Deletes the window and its frame (while the program ends).
    static void delete_window();

    ~ZtColModRefWindow() override;
    ZtColModRefCanvas_PBC* inq_refcanvas() override;
    ZtBaseToolkit* inq_zt_toolkit() override;
    MFCZtWindow* inq_zt_frame() const { return m_frame; }
    ZtColModRefControlBar* inq_control_bar() const { return m_bar; }

  private:
    ZtColModRefWindow();

    std::unique_ptr<ZtColModRefCanvas> m_canvas;
    std::unique_ptr<ZtColModRefToolkit> m_toolkit;
    MFCZtWindow* m_frame = nullptr;
    ZtColModRefControlBar* m_bar = nullptr;
};

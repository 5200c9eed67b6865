#pragma once
// ZtColModRefWindow: the painting reference window on screen, one per
// program, made with its frame (hidden) on the first inq_window.

#include <memory>

#include "pigmora/app/ZtColModRefWindow_PBC.h"

class MFCZtWindow;
class ZtCanvas;

class ZtColModRefWindow : public ZtColModRefWindow_PBC {
  public:
    static ZtColModRefWindow* inq_window();
    static ZtColModRefWindow* inq_curr_window();
    // Deletes the window and its frame (while the program ends).
    static void delete_window();

    ~ZtColModRefWindow() override;
    ZtCanvas_PBC* inq_zt_canvas() override;
    ZtBaseToolkit* inq_zt_toolkit() override;
    MFCZtWindow* inq_zt_frame() const { return m_frame; }

  private:
    ZtColModRefWindow();

    std::unique_ptr<ZtCanvas> m_canvas;
    std::unique_ptr<ZtBaseToolkit> m_toolkit;
    MFCZtWindow* m_frame = nullptr;
};

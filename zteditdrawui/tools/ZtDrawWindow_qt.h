#pragma once
// ZtDrawWindow: the painting window on screen, one per program, made with
// its frame on the first inq_window. Its canvas shows the drawing being
// painted; its toolkit is the painting toolkit (ZtDrawToolkit), whose tool
// bar sits in the frame's slot tool_bar_slot.

#include <memory>

#include "zteditdrawui/tools/ZtDrawWindow_PBC.h"

class MFCZtWindow;
class ZtBaseToolkit;

class ZtDrawWindow : public ZtDrawWindow_PBC {
  public:
    static constexpr int tool_bar_slot = 9;
    // The window, made (hidden) when there is none.
    static ZtDrawWindow* inq_window();
    // The window when one was made, else null.
    static ZtDrawWindow* inq_curr_window();
    // Deletes the window and its frame (while the program ends).
    static void delete_window();

    ~ZtDrawWindow() override;
    ZtDrawCanvas* inq_drawcanvas() override { return m_canvas.get(); }
    ZtBaseToolkit* inq_zt_toolkit() override;
    MFCZtWindow* inq_zt_frame() const { return m_frame; }

  private:
    ZtDrawWindow();

    std::unique_ptr<ZtDrawCanvas> m_canvas;
    std::unique_ptr<ZtBaseToolkit> m_toolkit;
    MFCZtWindow* m_frame = nullptr;
};

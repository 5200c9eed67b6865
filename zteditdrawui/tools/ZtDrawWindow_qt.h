#pragma once
// ZtDrawWindow: the painting window on screen, one per program, made with
// its frame on the first inq_window. Its canvas shows the drawing being
// painted; the toolkit is the drawing canvases' base (zoom and pan) until
// the painting tools arrive.

#include <memory>

#include "zteditdrawui/tools/ZtDrawWindow_PBC.h"

class MFCZtWindow;
class ZtBaseToolkit;

class ZtDrawWindow : public ZtDrawWindow_PBC {
  public:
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

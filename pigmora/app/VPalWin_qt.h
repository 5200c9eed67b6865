#pragma once
// VPalWin: a palette window on screen with a client area of its own: the
// palette canvas and, beside it, the attribute editor of the selected
// colour; no system palette. The extra palette windows derive from it and
// copy the main window's selection, editing and drag settings.

#include <memory>

#include "pigmora/app/VPalWin_PBC.h"

class MFCPalWin;
class PalCanvas;

class VPalWin : public VPalWin_PBC {
  public:
    ~VPalWin() override;
    void set_scroller(int row_height) override { m_row_height = row_height; }
    int inq_scroller_row_height() const { return m_row_height; }
    MFCPalWin* inq_pal_frame() const { return m_frame; }

    // The frame of a palette window without a system palette: canvas's
    // view beside window's attribute editor, created (hidden) with title
    // and owned by window from here on. The canvas is set up for window
    // (initialize) but not given to it (init).
    static MFCPalWin* make_frame(VPalWin_PBC* window, PalCanvas* canvas, const char* title);

  protected:
    VPalWin();
    // Makes the canvas and the frame, titled title and shown, and sets the
    // canvas up (init).
    void create_ui(const char* title);

  private:
    std::unique_ptr<PalCanvas> m_canvas;
    MFCPalWin* m_frame = nullptr;
    int m_row_height = 0;
};

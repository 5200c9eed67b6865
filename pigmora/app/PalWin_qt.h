#pragma once
// PalWin: the program's main palette window on screen, made on first use
// and kept until the program ends: the system palette's canvas on top, the
// palette canvas under it and the attribute editor of the selected colour
// beside them.

#include <memory>

#include "pigmora/app/PalWin_PBC.h"

class AttributeEditor;
class MFCPalWin;
class PalCanvas;

class PalWin : public PalWin_PBC {
  public:
    // The window, made (hidden) when there is none; never null.
    static PalWin* inq_window();
    // The window when one was made, else null.
    static PalWin* inq_curr_window();
    // Deletes the window and its frame (while the program ends).
    static void delete_window();

    ~PalWin() override;
    void set_scroller(int row_height) override { m_row_height = row_height; }
    int inq_scroller_row_height() const { return m_row_height; }
    MFCPalWin* inq_pal_frame() const { return m_frame; }
    PalCanvas* inq_qt_canvas() const { return m_canvas.get(); }

  private:
    PalWin();
    void create_ui();

    std::unique_ptr<PalCanvas> m_canvas;
    std::unique_ptr<PalCanvas> m_syspal_canvas;
    MFCPalWin* m_frame = nullptr;
    int m_row_height = 0;
};

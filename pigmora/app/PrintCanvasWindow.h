#pragma once
// PrintCanvasWindow: the window without a screen frame that owns the four
// canvases of a printed drawing page: the palette, the palette's name, the
// title and the drawing (in display mode 6 until the print sets another).

#include <memory>

#include "platform/panelkit/KRVWindow_PBC.h"

class PrintDrawCanvas;
class PrintPalCanvas;
class PrintTitleCanvas;

class PrintCanvasWindow : public KRVWindow_PBC {
  public:
    PrintCanvasWindow();
    ~PrintCanvasWindow() override;

    PrintPalCanvas* inq_palette_canvas() const { return m_palette.get(); }
    PrintTitleCanvas* inq_palette_title_canvas() const { return m_palette_title.get(); }
    PrintTitleCanvas* inq_title_canvas() const { return m_title.get(); }
    PrintDrawCanvas* inq_drawing_canvas() const { return m_drawing.get(); }

  private:
    // Made in this order; deleted drawing first, palette last.
    std::unique_ptr<PrintPalCanvas> m_palette;
    std::unique_ptr<PrintTitleCanvas> m_palette_title;
    std::unique_ptr<PrintTitleCanvas> m_title;
    std::unique_ptr<PrintDrawCanvas> m_drawing;
};

/*
 * Builds the four canvases with the window; callers only borrow the raw pointers.
 */
#include "pigmora/app/PrintCanvasWindow.h"

#include "pigmora/app/PrintDrawCanvas.h"
#include "pigmora/app/PrintPalCanvas.h"
#include "pigmora/app/PrintTitleCanvas.h"

PrintCanvasWindow::PrintCanvasWindow()
    : m_palette(std::make_unique<PrintPalCanvas>()),
      m_palette_title(std::make_unique<PrintTitleCanvas>()),
      m_title(std::make_unique<PrintTitleCanvas>()),
      m_drawing(std::make_unique<PrintDrawCanvas>()) {
    // The canvases are built by the initialiser list, so both calls here can dereference them.
    m_palette->init();
    m_drawing->set_display_mode(6);
}

PrintCanvasWindow::~PrintCanvasWindow() {
    m_drawing.reset();
    m_title.reset();
    m_palette_title.reset();
    m_palette.reset();
}

#pragma once
// DrawingPrintJob: one print of the current drawing: a title at the top,
// the drawing, and on request the palette with its name at the bottom, on
// one page. Made for one Print command, run once, destroyed.
//
// Making the job asks for a printer (the print dialog of the
// user-interface services); print_drawing then borrows the drawing, works
// out which ranges fit the page, asks for the print options, lays the page
// out and prints it through panelkit's printing service, and gives the
// drawing back. A job made with a file name prints to that file as PDF.
//
// Failures: Cancel in the print dialog prints nothing (print_drawing then
// answers false and inq_printer_chosen tells it was the user's choice).
// A drawing the store cannot lend shows "There is no drawing to print."
// and prints nothing. Without a palette the page has no palette band. A
// printer or file that fails makes print_drawing answer false and leaves
// no partial file behind. Cancel in the options dialog still prints, with
// the choices made last time.

#include <memory>

#include "pigmora/app/DrawingPrintLayout.h"
#include "platform/krvlib/KRVString.h"

class PrintCanvasWindow;
class PrintPageCanvas;

class DrawingPrintJob : public DrawingPrintLayout {
  public:
    // Asks for a printer; file_name non-empty prints to that PDF file, as
    // does the dialog's print-to-file choice.
    explicit DrawingPrintJob(const KRVString& file_name = KRVString());
    ~DrawingPrintJob() override;

    void show_palette_parts() override;
    void hide_palette_parts() override;
    void lay_out(const KRVRectangle& page, const DrawingPrintOptions& options) override;
    // Display mode 7 prints as 6. Answers whether the page was printed.
    bool print_drawing(int drawing_id, const LCol2VisAtt* map, const KRVRectangle& visible,
                       int display_mode, PalPalette* palette, int rows_text,
                       char va_display) override;

    bool inq_printer_chosen() const { return m_printer_chosen; }
    // The canvases, while the job still has them (until print_drawing ends).
    PrintCanvasWindow* inq_canvas_window() const { return m_window.get(); }
    PrintPageCanvas* inq_page_canvas() const { return m_page.get(); }
    // The display mode the drawing was last printed in.
    int inq_printed_mode() const { return m_printed_mode; }
    // Whether the palette band was on the last page printed.
    bool inq_printed_palette() const { return m_printed_palette; }
    // Page units per drawing-canvas unit on the last page printed.
    double inq_printed_zoom() const { return m_printed_zoom; }

  private:
    bool attach_drawing(int drawing_id, const LCol2VisAtt* map, const KRVRectangle& visible,
                        int display_mode, PalPalette* palette, int rows_text, char va_display);
    void detach_drawing();
    bool print_page(const KRVString& file_name);
    void apply_options(const DrawingPrintOptions& options);
    void delete_canvases();

    std::unique_ptr<PrintCanvasWindow> m_window;
    std::unique_ptr<PrintPageCanvas> m_page;
    KRVString m_file_name;
    bool m_printer_chosen = false;
    bool m_has_palette = false;
    int m_printed_mode = 0;
    bool m_printed_palette = false;
    double m_printed_zoom = 0;
};

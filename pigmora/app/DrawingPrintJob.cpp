/*
 * Prints one drawing, with title and optional palette, on a single page. The constructor asks for
 * the printer; print_drawing then locks the drawing, works out which choices fit at scanned size,
 * and hands over to print_page, which shows the options dialog, lays the page out and sends each
 * canvas to the print helper. The canvases come from m_window and are also listed in m_page, so
 * both are taken down together. A job serves one call of print_drawing, because that call ends by
 * deleting the window.
 */
#include "pigmora/app/DrawingPrintJob.h"

#include <cstdio>

#include "pigmora/app/DrawingPrintOptions.h"
#include "pigmora/app/DrawingPrintSettings.h"
#include "pigmora/app/PrintCanvasWindow.h"
#include "pigmora/app/PrintDrawCanvas.h"
#include "pigmora/app/PrintPageCanvas.h"
#include "pigmora/app/PrintPalCanvas.h"
#include "pigmora/app/PrintTitleCanvas.h"
#include "pigmora/app/PrintTitleGlyph.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "platform/panelkit/KRVPrintHelper_PBC.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/MarkupCanvasInstaller.h"
#include "platform/pgfvui/ZtfcRect.h"

namespace {

// Places a canvas's visible area on the page with its bottom-left corner at
// the page point `at`, and prints it there.
void print_part(KRVPrintHelper_PBC* helper, GraphicCanvas_PBC* canvas, const Vector2& margin,
                const Vector2& at) {
    // An empty area prints nothing. Otherwise the offset cancels the canvas's own screen position:
    // with margin 36, target x 100 and the corner at screen x 20, the offset is 116, and 116 + 20
    // lands on 136 = 36 + 100.
    const KRVRectangle area = canvas->inq_area();
    if (area.is_empty()) {
        return;
    }
    const Vector2 screen = canvas->canvas2screen(area.inq_bottom_left());
    helper->set_page_offset(margin.x + at.x - screen.x, margin.y + at.y - screen.y);
    helper->print_canvas_region(canvas, area);
}

// Shows a title canvas's whole text at zoom 1.
void show_text(PrintTitleCanvas* canvas) {
    // The canvas is made as large as the glyph's bounds and its view starts at their minimum
    // corner, so at zoom 1 no text is cut off.
    const BoundingBox b = canvas->inq_glyph()->inq_bounds();
    canvas->resized(Vector2(b.inq_width(), b.inq_height()));
    canvas->set_zoom(b.inq_min().x, b.inq_min().y, 1, false);
}

}  // namespace

// Runs the print dialog during construction. If it is cancelled the object still exists, but
// m_printer_chosen stays false and print_drawing returns false without locking a drawing. A file
// name passed in takes precedence over one chosen in the dialog.
DrawingPrintJob::DrawingPrintJob(const KRVString& file_name)
    : m_window(std::make_unique<PrintCanvasWindow>()),
      m_page(std::make_unique<PrintPageCanvas>()),
      m_file_name(file_name) {
    m_title_canvas = m_window->inq_title_canvas();
    m_drawing_canvas = m_window->inq_drawing_canvas();
    m_palette_title_canvas = m_window->inq_palette_title_canvas();
    m_palette_canvas = m_window->inq_palette_canvas();
    m_page->add_canvas(m_title_canvas);
    m_page->add_canvas(m_drawing_canvas);
    m_page->add_canvas(m_palette_title_canvas);
    m_page->add_canvas(m_palette_canvas);

    KRVUIServices::PrintRequest request;
    request.title = KRVString("Print");
    request.allow_selection = false;
    request.allow_page_range = false;
    m_printer_chosen = KRVUIServices::inq_ui_services()->run_print_dialog(request);
    if (m_printer_chosen && m_file_name.is_null()) {
        // The dialog's print-to-file choice.
        m_file_name = KRVPrintHelper_PBC::inq_print_helper()->inq_dialog_file();
    }
    if (m_printer_chosen) {
        KRVPrintHelper_PBC::inq_print_helper()->set_page_size(KRVPrintHelper_PBC::page_size_a4);
    }
}

DrawingPrintJob::~DrawingPrintJob() {
    // Detaching comes before the canvases go, since it takes the graphic and notes off the drawing
    // canvas. After a finished print_drawing the id is already -1 and this is skipped.
    if (m_drawing_id != -1) {
        detach_drawing();
    }
    delete_canvases();
}

void DrawingPrintJob::delete_canvases() {
    if (m_page) {
        // The page lets go of the canvases before the window they came from is destroyed. The raw
        // pointers are nulled too, so detach_drawing can test them.
        m_page->clear_canvases();
    }
    m_title_canvas = nullptr;
    m_drawing_canvas = nullptr;
    m_palette_title_canvas = nullptr;
    m_palette_canvas = nullptr;
    m_display_draw = nullptr;
    m_window.reset();
}

// Left empty, as is hide_palette_parts: print_page decides from the options whether the palette
// parts are printed.
void DrawingPrintJob::show_palette_parts() {}

void DrawingPrintJob::hide_palette_parts() {}

void DrawingPrintJob::lay_out(const KRVRectangle& page, const DrawingPrintOptions& options) {
    DrawingPrintLayout::lay_out(page, options);
}

bool DrawingPrintJob::print_drawing(int drawing_id, const LCol2VisAtt* map,
                                    const KRVRectangle& visible, int display_mode,
                                    PalPalette* palette, int rows_text, char va_display) {
    bool printed = false;
    if (m_printer_chosen && m_window) {
        if (!attach_drawing(drawing_id, map, visible, display_mode, palette, rows_text,
                            va_display)) {
            run_alert_panel("There is no drawing to print.");
        } else {
            KRVPrintHelper_PBC* helper = KRVPrintHelper_PBC::inq_print_helper();
            const double ml = helper->inq_page_margin_left();
            const double mt = helper->inq_page_margin_top();
            // Margins are taken off both sides: a width of 595 with a margin of 36 leaves 523. The
            // size equals that of the page rectangle in print_page, so what is found to fit here
            // is judged against the same space.
            const KRVRectangle fit_page(Vector2(ml, mt), helper->inq_page_width() - 2 * ml,
                                        helper->inq_page_height() - 2 * mt);
            bool drawing_fits = false;
            bool visible_fits = false;
            check_fit(fit_page, false, drawing_fits, visible_fits);
            // Without a palette there is no palette band: "with the
            // palette" fits as without.
            bool drawing_fits_palette = drawing_fits;
            bool visible_fits_palette = visible_fits;
            if (m_has_palette) {
                check_fit(fit_page, true, drawing_fits_palette, visible_fits_palette);
            }
            DrawingPrintSettings* settings = DrawingPrintSettings::inq_settings();
            // The flags and title must reach the settings before print_page, which runs their
            // dialog. The title starts as the drawing's name for this print.
            settings->set_as_scanned_allowed(drawing_fits, visible_fits, drawing_fits_palette,
                                             visible_fits_palette);
            settings->set_title(m_drawing->inq_name());
            printed = print_page(m_file_name);
            // Done whether or not the page printed, and before delete_canvases, while the drawing
            // canvas still exists.
            detach_drawing();
        }
    }
    delete_canvases();
    return printed;
}

bool DrawingPrintJob::attach_drawing(int drawing_id, const LCol2VisAtt* map,
                                     const KRVRectangle& visible, int display_mode,
                                     PalPalette* palette, int rows_text, char va_display) {
    // This lock is held until detach_drawing, so the drawing stays borrowed through the dialog and
    // the printing. On failure nothing has been changed and there is nothing to detach.
    Drawing* drawing = drawing_id == -1 ? nullptr : DrawingProvider::lock(drawing_id);
    if (drawing == nullptr) {
        return false;
    }
    m_drawing_id = drawing_id;
    m_drawing = drawing;
    // Mode 7 is replaced by 6; other modes pass through. apply_options may still overrule the
    // result with 3.
    m_drawing_canvas->set_display_mode(display_mode == 7 ? 6 : display_mode);
    m_visible_area = visible;
    m_has_palette = palette != nullptr;
    if (m_has_palette) {
        m_palette_title_canvas->set_title(palette->get_name());
        m_palette_canvas->set_palette(palette);
        m_palette_canvas->set_rows_text(rows_text);
        m_palette_canvas->set_va_display(va_display);
    }
    // An earlier graphic is taken off first, so that two drawings are not shown on one canvas.
    if (m_display_draw != nullptr) {
        m_drawing_canvas->remove_graphic(m_display_draw);
    }
    m_display_draw = new DisplayDraw(drawing_id, inq_ztfc_rect(drawing_id), map, false);
    m_drawing_canvas->add_graphic(m_display_draw);
    return true;
}

void DrawingPrintJob::detach_drawing() {
    if (m_drawing_canvas != nullptr) {
        // Notes and graphic come off before the unlock below, because the note container was
        // obtained from the locked drawing.
        MarkupCanvasInstaller::remove_notes(m_drawing_canvas);
        if (m_display_draw != nullptr) {
            m_drawing_canvas->remove_graphic(m_display_draw);
        }
    }
    m_display_draw = nullptr;
    if (m_palette_canvas != nullptr) {
        // The palette belongs to the caller of print_drawing, so the canvas must not keep pointing
        // at it.
        m_palette_canvas->set_palette(nullptr);
    }
    if (m_drawing_id != -1) {
        DrawingProvider::unlock(m_drawing_id);
    }
    m_drawing_id = -1;
    m_drawing = nullptr;
}

void DrawingPrintJob::apply_options(const DrawingPrintOptions& options) {
    m_title_canvas->set_title(options.inq_title());
    // With "Current" chosen, the mode set by attach_drawing stands, so attaching has to come
    // first. m_drawing must also be set by then, as the markup branch reads its notes.
    if (options.inq_final()) {
        m_drawing_canvas->set_display_mode(3);
    }
    m_drawing_canvas->set_show_markup(options.inq_show_markup());
    if (options.inq_show_markup()) {
        MarkupCanvasInstaller::install_notes(m_drawing_canvas,
                                             m_drawing->inq_notecontainer4readwrite());
    }
}

bool DrawingPrintJob::print_page(const KRVString& file_name) {
    KRVPrintHelper_PBC* helper = KRVPrintHelper_PBC::inq_print_helper();
    const double ml = helper->inq_page_margin_left();
    const double mt = helper->inq_page_margin_top();
    // The page is laid out inside the margins, so nothing reaches the
    // paper's edge.
    const KRVRectangle page(Vector2(0, 0), helper->inq_page_width() - 2 * ml,
                            helper->inq_page_height() - 2 * mt);

    DrawingPrintSettings* settings = DrawingPrintSettings::inq_settings();
    KRVApp_PBC* app = KRVApp_PBC::the_krv_app;
    if (app != nullptr) {
        app->set_auto_update(false);
    }
    settings->run_dialog();  // Cancel keeps the last choices; the page still prints
    if (app != nullptr) {
        app->set_auto_update(true);
    }
    const std::unique_ptr<DrawingPrintOptions> chosen = settings->make_options();
    // Without a palette the page has no palette band.
    const DrawingPrintOptions options(chosen->inq_title(), chosen->inq_visible_area(),
                                      chosen->inq_final(), chosen->inq_best_fit(),
                                      chosen->inq_show_markup(),
                                      chosen->inq_show_palette() && m_has_palette);
    apply_options(options);
    lay_out(page, options);
    // Recorded after the layout, so the zoom is the one it chose, and before the job begins, so
    // the values are set even if begin_job fails.
    m_printed_mode = m_drawing_canvas->inq_display_mode();
    m_printed_palette = options.inq_show_palette();
    // The qualified name calls GraphicCanvas_PBC's own inq_zoom, bypassing any override in a
    // derived canvas.
    m_printed_zoom = m_drawing_canvas->GraphicCanvas_PBC::inq_zoom();

    helper->set_canvas(m_page.get());
    helper->set_num_pages(1);
    helper->set_filename(file_name);
    const bool begun = helper->begin_job();
    if (begun) {
        // This offset serves the page as a whole; print_part replaces it for each canvas it
        // prints.
        helper->set_page_offset(ml, mt);
        helper->set_print_bounds(page);
        m_page->start_printing();
        const Vector2 margin(ml, mt);
        // The text may be taller than the title band: it is printed whole,
        // standing on the band's bottom.
        show_text(m_title_canvas);
        print_part(helper, m_title_canvas, margin, m_title_frame.inq_bottom_left());
        if (!m_drawing_area.is_empty()) {
            print_part(helper, m_drawing_canvas, margin, m_drawing_area.inq_bottom_left());
        }
        if (options.inq_show_palette()) {
            show_text(m_palette_title_canvas);
            // Unlike the titles, which are sized to their text, the palette canvas is sized to the
            // frame the layout gave it.
            m_palette_canvas->resized(
                Vector2(m_palette_frame.inq_width(), m_palette_frame.inq_height()));
            print_part(helper, m_palette_title_canvas, margin,
                       m_palette_title_frame.inq_bottom_left());
            print_part(helper, m_palette_canvas, margin, m_palette_frame.inq_bottom_left());
        }
        m_page->stop_printing();
        helper->print_page();
    }
    // end_job stands first so that it runs even when begin_job failed; with the operands swapped,
    // the short circuit would skip it. Success needs both.
    const bool ok = helper->end_job() && begun;
    if (!ok && !file_name.is_null()) {
        // Nothing half written is left to pass for a print.
        std::remove(file_name.c_str());
    }
    return ok;
}

/*
 * Runs a print job by temporarily turning the live sheet and its canvas into a printing layout.
 * print_xsheet only asks the dialog and passes its file on; print_xsheet_pages saves the view,
 * lays out the pages, sends each as a canvas region to the shared print helper and then restores
 * the view. Between set_print_info and its clearing, the sheet holds a pointer to a local object,
 * so that stretch has to run through to the restoring code without an early return.
 */
#include "xsheet/ui/XSheetPrinter.h"

#include <cstdio>
#include <memory>

#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/KRVPrintHelper_PBC.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetPrintInfo.h"

bool XSheetPrinter::print_xsheet(DisplayXSheet* sheet) {
    if (sheet == nullptr || sheet->inq_canvas() == nullptr) {
        return false;
    }
    KRVUIServices::PrintRequest request;
    request.title = KRVString("Print");
    request.allow_selection = false;
    request.allow_page_range = false;
    // A cancelled dialog returns quietly, before the helper or the sheet has been touched.
    if (!KRVUIServices::inq_ui_services()->run_print_dialog(request)) {
        return false;
    }
    KRVPrintHelper_PBC* helper = KRVPrintHelper_PBC::inq_print_helper();
    helper->set_page_size(KRVPrintHelper_PBC::page_size_a4);
    // The dialog's PDF file, or none for the printer it chose.
    return print_xsheet_pages(sheet, helper->inq_dialog_file());
}

bool XSheetPrinter::print_xsheet_pages(DisplayXSheet* sheet, const KRVString& job_name) {
    GraphicCanvas_PBC* canvas = sheet != nullptr ? sheet->inq_canvas() : nullptr;
    if (canvas == nullptr) {
        return false;
    }
    KRVPrintHelper_PBC* helper = KRVPrintHelper_PBC::inq_print_helper();
    const double page_height = helper->inq_page_height();
    const double page_width = helper->inq_page_width();
    // The view is read before anything below alters it; these four values are what the end of the
    // job puts back.
    const bool had_frame = canvas->inq_has_frame();
    const KRVRectangle frame = canvas->inq_frame();
    const Vector2 origin = canvas->inq_zoom_xy();
    const int first_row = sheet->inq_first_shown_row();

    auto info = std::make_unique<XSheetPrintInfo>(sheet, page_width - XSheetPrintInfo::page_margin,
                                                  page_height - XSheetPrintInfo::page_margin, 0.0);
    sheet->set_print_info(info.get());
    sheet->set_first_shown_row(1);
    canvas->set_zoom_xy(-1.0, origin.y);
    sheet->recalc_column_positions_and_width();
    // Read after the recalculation, since the new first row and view can move the columns. These
    // bounds place every page region below.
    const KRVRectangle bounds =
        sheet->inq_bounds().is_empty() ? KRVRectangle() : sheet->inq_bounds().inq_rectangle();
    // The frame takes the sheet's full size for the job, not the size of the visible part.
    canvas->set_frame(KRVRectangle(Vector2(0.0, 0.0), bounds.inq_width(), bounds.inq_height()));

    helper->set_canvas(canvas);
    helper->set_num_pages(info->inq_page_count());
    helper->set_filename(job_name);
    helper->set_page_orient(0);
    const bool begun = helper->begin_job();
    sheet->set_is_printing(true);
    canvas->set_start_printing();
    if (begun) {
        for (int down = 1; down <= info->inq_pages_down(); ++down) {
            for (int across = 1; across <= info->inq_pages_across(); ++across) {
                // inq_page counts from 1: with 3 pages across, the second page of the second row
                // is 1 x 3 + 2 = 5.
                const KRVRectangle page =
                    info->inq_page((down - 1) * info->inq_pages_across() + across);
                if (page.is_empty()) {
                    continue;
                }
                // Page coordinates start at the sheet's top-left corner.
                const double b = XSheetPrintInfo::page_border;
                // The first page starts at x = -1, so with the border of 3 its region begins 4
                // units left of the sheet and 3 above its top.
                const KRVRectangle region(Vector2(page.inq_left() - b + bounds.inq_left(),
                                                  page.inq_bottom() - b + bounds.inq_top()),
                                          Vector2(page.inq_right() + b + bounds.inq_left(),
                                                  page.inq_top() + b + bounds.inq_top()));
                // The grown page's top-left corner goes to the printer
                // offset from the paper's top-left corner.
                const KRVRectangle screen = canvas->canvas2screen(region);
                // With a paper height of 800 and a screen top of 3, the offset is 772, which puts
                // the top at 775, 25 below the paper's edge.
                helper->set_page_offset(
                    XSheetPrintInfo::printer_offset - screen.inq_left(),
                    page_height - XSheetPrintInfo::printer_offset - screen.inq_top());
                helper->set_print_bounds(region);
                helper->print_canvas_region(canvas, region);
                helper->print_page();
            }
        }
    }
    // end_job stands first so that it runs even when begin_job failed; the other way round, &&
    // would skip it.
    const bool ok = helper->end_job() && begun;
    canvas->set_stop_printing();
    sheet->set_is_printing(false);
    // The sheet must let go of the layout before the next line destroys it.
    sheet->set_print_info(nullptr);
    info.reset();
    sheet->set_first_shown_row(first_row);
    if (had_frame) {
        canvas->set_frame(frame);
    } else {
        canvas->clear_frame();
    }
    canvas->set_zoom_xy(origin.x, origin.y);
    // Columns are placed again for the restored row and view, undoing the positions used for
    // printing.
    sheet->recalc_column_positions_and_width();
    canvas->need_redraw();
    if (!ok) {
        if (!job_name.is_null()) {
            // Nothing half written is left to pass for a print.
            std::remove(job_name.c_str());
        }
        KRVString message("The exposure sheet could not be printed.");
        if (!helper->inq_error_msg().is_null()) {
            message = message + KRVString("\n") + helper->inq_error_msg();
        }
        ui_run_alert_panel(message.c_str(), "Print", "OK", nullptr, nullptr);
    }
    return ok;
}

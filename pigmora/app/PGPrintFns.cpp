/*
 * Sends the current drawing to a DrawingPrintJob, gathering the palette window's map and settings,
 * the current view and the canvas mode just before printing.
 */
#include "pigmora/app/PGPrintFns.h"

#include "pigmora/app/DrawingPrintJob.h"
#include "pigmora/app/PalWin_qt.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/pgstore/CurrViewMngr.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/KRVUIServices.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"

bool print_current_drawing(const KRVString& pdf_file) {
    const int id = CurrDrawMngr::inq_sysmngr()->inq_curr();
    if (id == -1 || DrawingProvider::lock(id) == nullptr) {
        run_alert_panel("There is no drawing to print.");
        return false;
    }
    // The lock only proves that the drawing can be borrowed. It is given back before any dialog
    // opens, since the job receives the id and not the pointer.
    DrawingProvider::unlock(id);

    PalWin* palettes = PalWin::inq_window();
    const ZtDrawCanvas* canvas = ZtDrawCanvas::inq_curr_canvas();
    const int mode = canvas != nullptr ? canvas->inq_display_mode() : 6;
    DrawingPrintJob job(pdf_file);
    // A cancelled print dialog ends here without an alert, unlike a failed print below.
    if (!job.inq_printer_chosen()) {
        return false;
    }
    const bool printed = job.print_drawing(
        id, palettes->inq_lcol2visatt(), CurrViewMngr::inq_sysmngr()->inq_current(), mode,
        palettes->inq_palette4readwrite(), palettes->inq_rows_text(),
        palettes->inq_va_display_options());
    if (!printed) {
        run_alert_panel("The drawing could not be printed.");
    }
    return printed;
}

#pragma once
// XSheetPrinter: prints a whole exposure sheet (File Print on its window).
//
// print_xsheet asks the print dialog (through the user-interface services)
// and, when the user confirms, prints on A4 (page size code 4) on the
// printer chosen there. print_xsheet_pages is the job itself: the sheet is
// laid out with an XSheetPrintInfo on pages 50 units smaller than the paper
// each way, shown from its first row with the first column at the left,
// and printed page by page, down the sheet and across within each row of
// pages; then the sheet's rows, the canvas's frame and view are put back.
// A job name that is a path prints to that PDF file; an empty one to the
// printer. The print dialog's print-to-file choice prints into the file
// chosen there. A job that cannot print (no printer, a file that cannot be
// written) says so in an alert, "The exposure sheet could not be printed."
// with the reason, and leaves no file.

#include "platform/krvlib/KRVString.h"

class DisplayXSheet;

class XSheetPrinter {
  public:
    // False when the dialog was cancelled, there is no sheet or the output
    // failed.
    static bool print_xsheet(DisplayXSheet* sheet);
    // False when there is no sheet or canvas, or the output failed. A sheet
    // without columns prints a job without pages.
    static bool print_xsheet_pages(DisplayXSheet* sheet, const KRVString& job_name);
};

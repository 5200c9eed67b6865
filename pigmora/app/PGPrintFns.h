#pragma once
// Printing the drawing being painted.

#include "platform/krvlib/KRVString.h"

// Prints the current drawing on one page with the palette window's colour
// map, palette, rows of text and display options, the painting window's
// view and the painting canvas's display mode (mode 6 without a painting
// canvas): the print dialog, then the print options dialog, then the page
// (DrawingPrintJob). With pdf_file set the page goes to that PDF file.
//
// Without a drawing that can be borrowed, says "There is no drawing to
// print." and prints nothing; without a palette, the page has no palette
// band. A printer or file that fails is reported ("The drawing could not be
// printed."). True only when the page was printed; false also when the
// print dialog was cancelled (nothing is said then).
bool print_current_drawing(const KRVString& pdf_file = KRVString());

#include "xsheet/ui/XSheetFinder.h"

XSheetFinder* XSheetFinder::inq_finder() {
    // Kept for the whole run, with the search text it remembers.
    static XSheetFinder* finder = new XSheetFinder();
    return finder;
}

void XSheetFinder::show_find_dialog() {}

void XSheetFinder::find_next(bool) {}

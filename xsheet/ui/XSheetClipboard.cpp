#include "xsheet/ui/XSheetClipboard.h"

void XSheetClipboard::delete_selection(DisplayXSheet*) {}

/*
 * Passes the display to the base selection list, adding nothing else.
 */
#include "xsheet/ui/ColumnSelectionList.h"

ColumnSelectionList::ColumnSelectionList(DisplayXSheet* display)
    : BaseXSheetSelectionList(display) {}

ColumnSelectionList::~ColumnSelectionList() = default;

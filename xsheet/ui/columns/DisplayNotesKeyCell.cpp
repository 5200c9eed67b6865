/*
 * Passes the construction of a note key's display on to DisplayTextKeyCell.
 */
#include "xsheet/ui/columns/DisplayNotesKeyCell.h"

DisplayNotesKeyCell::DisplayNotesKeyCell(KeyCell* key, DisplaySubColumn* display, int row)
    : DisplayTextKeyCell(key, display, row) {}

DisplayNotesKeyCell::~DisplayNotesKeyCell() = default;

/*
 * Shows a raster-sequence key whose name cannot be typed over; editing goes through the shared
 * raster inspector.
 */
#include "xsheet/ui/columns/DisplayRasterSeqKeyCell.h"

#include "xsheet/ui/columns/RasterKeyCellSubInspector_qt.h"

DisplayRasterSeqKeyCell::DisplayRasterSeqKeyCell(KeyCell* key, DisplaySubColumn* display, int row)
    : DisplayKeyCell(key, display, row) {}

DisplayRasterSeqKeyCell::~DisplayRasterSeqKeyCell() = default;

bool DisplayRasterSeqKeyCell::start_text_edit(const KRVString*) {
    return false;
}

// Nothing to store, since start_text_edit always refuses to open an editor.
void DisplayRasterSeqKeyCell::have_finished_text_edit(const KRVString&) {}

KeyCellSubInspector* DisplayRasterSeqKeyCell::inq_sub_inspector() const {
    return RasterKeyCellSubInspector::inq_inspector();
}

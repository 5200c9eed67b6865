#pragma once
// DisplayRasterSeqKeyCell: the display of a raster-sequence key. Its image
// name is not typed in place: the "Key" tab's raster inspector replaces
// the image instead.

#include "xsheet/ui/DisplayKeyCell.h"

class DisplayRasterSeqKeyCell : public DisplayKeyCell {
  public:
    DisplayRasterSeqKeyCell(KeyCell* key, DisplaySubColumn* display, int row);
    ~DisplayRasterSeqKeyCell() override;

    // No text editor opens; false.
    bool start_text_edit(const KRVString* text) override;
    void have_finished_text_edit(const KRVString& new_text) override;
    // The process's RasterKeyCellSubInspector.
    KeyCellSubInspector* inq_sub_inspector() const override;
};

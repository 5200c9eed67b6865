#pragma once
// DisplayRasterSeqSubColumn: the display of a raster-sequence track (the
// images of an image node); shown like any other track.

#include "xsheet/ui/DisplaySubColumn.h"

class DisplayRasterSeqSubColumn : public DisplaySubColumn {
  public:
    DisplayRasterSeqSubColumn(SubColumn* sub_column, DisplayColumn* container);
    ~DisplayRasterSeqSubColumn() override;
};

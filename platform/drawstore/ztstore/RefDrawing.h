#pragma once
// RefDrawing: a drawing made from a scanned or opened image, and processed
// at once (status 1) so that it can be painted.
//
// The image is taken from its holder, which is null afterwards, and deleted.
// Pixels become the greyscale by Drawing::greyscale_from; the dpi and origin
// come from the image's alignment, the orientation (already applied by
// whoever turned the image) is recorded in the drawing's information.
// Segmentation uses the setting "ProcessLineThreshold" (128). An empty or
// null holder, or an image without pixels, gives an unscanned drawing
// (status -1) and a report_error line.
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingFunc.h"

class AlignedImage;

class RefDrawing : public Drawing {
  public:
    RefDrawing(AlignedImage** holder, KRVFile* file, ChangeMngr* undo, const Lut* lut);
    ~RefDrawing() override;

    // The store's drawing functions ([0] open, [1] create empty, [2]
    // duplicate) that programs hand to DrawingProvider::set_drawing_funcs.
    static const DrawingFunc* create_functions();
};

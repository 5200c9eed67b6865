/*
 * Passes on the drawing's real boundary, with a guard for null.
 */
#include "platform/drawstore/ztstore/ZtfcRectFromDrawing.h"

#include "platform/drawstore/ztstore/Drawing.h"

KRVRectangle inq_ztfc_rect_from_drawing(const Drawing* d) {
    return d ? d->inq_real_boundary_rectangle(true) : KRVRectangle();
}

/*
 * Borrows the drawing just long enough to answer its frame by value.
 */
#include "platform/pgfvui/ZtfcRect.h"

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"

KRVRectangle inq_ztfc_rect(int drawing_id) {
    DrawingBorrow d(drawing_id);
    return d ? d->inq_real_boundary_rectangle(true) : KRVRectangle();
}

#pragma once
// inq_ztfc_rect_from_drawing: a drawing's frame in field units (1/60 inch):
// its alignment's origin and its size divided by dpi / 60. The browsers
// unite these (DrawingListUtils::inq_union_rectangle) for their views. An
// empty rectangle for null.
#include "platform/krvlib/KRVRectangle.h"

class Drawing;

KRVRectangle inq_ztfc_rect_from_drawing(const Drawing* d);

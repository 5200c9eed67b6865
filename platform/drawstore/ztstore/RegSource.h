#pragma once
// RegSource: what makes one reg layer when a drawing is processed: the
// layer's line pixels as a one-bit mask in drawing pixels (bottom-left
// origin, the drawing's size; pixels outside it are ignored) and the layer's
// RegInfo.
#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/RegInfoArray.h"

struct RegSource {
    DrawOneBitRLERunArray mask{0, 0, 0};
    RegInfoArray::RegInfo info;
};

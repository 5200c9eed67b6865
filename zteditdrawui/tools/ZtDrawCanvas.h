#pragma once
// ZtDrawCanvas: the painting canvas's statics the application reaches: the
// colour behind every drawing shown and the pending edit of the current
// canvas. The canvas itself arrives with the painting work.

#include "platform/krvlib/KRVColour.h"

class ZtDrawCanvas {
  public:
    static void set_background_colour(const KRVColour& colour);
    static const KRVColour& inq_background_colour();
    // Applies the current canvas's pending edit; false when there was none.
    static bool apply_edits();
};

#pragma once
// The sub-columns of the affine and camera nodes, made and read in one place.
//
// The nodes keep all their per-frame values in typed sub-columns of their
// column: a position column (MoveColumn) and angle, scale, width and
// single-axis position tracks. These read a value at a frame; a missing or
// foreign sub-column reads as the neutral value given, so a node whose
// column lacks a track still gives a sound transform.

#include "platform/krvlib/Vector2.h"

class SubColumn;

namespace affine_columns {

// The position of a position column at frame; (0, 0) for anything else.
Vector2 inq_translation(SubColumn* move, int frame);
// Element `element` of a numeric track at frame; fallback for anything else.
double inq_element(SubColumn* sub, int element, int frame, double fallback);

}  // namespace affine_columns

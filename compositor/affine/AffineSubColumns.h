#pragma once
// The sub-columns of the affine and camera nodes, made and read in one place.
//
// The nodes keep all their per-frame values in typed sub-columns of their
// column: a position column, angle, scale, width and single-axis position
// tracks. These functions make each kind with the defaults the nodes rely on
// (a scale shows 1 and a width 720 where no key is, both kept at 1e-9 or
// above) and read a value at a frame. A missing or foreign sub-column reads
// as the neutral value given, so a node whose column lacks a track still
// gives a sound transform.

#include "platform/krvlib/Vector2.h"

class NumericSubColumn;
class SubColumn;

namespace affine_columns {

// The node's position over time (read with inq_translation).
SubColumn* new_move_column();
NumericSubColumn* new_angle_subcolumn();
NumericSubColumn* new_scale_subcolumn();
NumericSubColumn* new_width_subcolumn();
NumericSubColumn* new_x_subcolumn();
NumericSubColumn* new_y_subcolumn();
// A plain numeric track of n elements.
NumericSubColumn* new_numeric_subcolumn(int n);

// Whether sub is a position column.
bool is_move_column(const SubColumn* sub);
// The position of a position column at frame; (0, 0) for anything else.
Vector2 inq_translation(SubColumn* move, int frame);
// Element `element` of a numeric track at frame; fallback for anything else.
double inq_element(SubColumn* sub, int element, int frame, double fallback);

}  // namespace affine_columns

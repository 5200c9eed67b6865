#pragma once
// NumericChangeEvtHandler: the door through which editors outside the
// exposure sheet (the drawing window's handles) change numeric track values
// with undo. Each call finds, or makes, the key at the frame through the
// track's display, changes it at once and hands the change to the sheet's
// undo. Tracks without a display change nothing.

#include "platform/krvlib/Vector2.h"

class MoveColumn;
class NumericSubColumn;
class PathKeyCell;
class PathSubColumn;
class SetSquidge;

class NumericChangeEvtHandler {
  public:
    // Sets element 0 of the key at frame from old_value to new_value. With
    // record the change joins the sheet's open undo step, which label (when
    // not null) closes; a null label leaves the step for the caller's
    // end_change. Without record the value changes and no history is kept.
    static void apply_change(NumericSubColumn* column, int frame, double old_value,
                             double new_value, bool record, const char* label);
    // The same for elements 0 and 1 of one key: one step restores both.
    static void apply_change(NumericSubColumn* column, int frame, const Vector2& old_value,
                             const Vector2& new_value, bool record, const char* label);
    // Hands the move to the column's display (DisplayMoveColumn::set_move).
    static void set_move(MoveColumn* column, int frame, const Vector2& old_value,
                         const Vector2& new_value, bool record);
    // Puts curve (a version not in the path, labelled as the curve it
    // replaces) in place of the path's curve with its label; the path then
    // holds a base copy and the caller keeps curve. Removing takes the
    // path's curve with that label out. Recorded; the step stays open.
    static void path_changed(PathSubColumn* column, const SetSquidge* curve, bool removing);
    // Ties key to the bead labelled bead_label (adding) or unties it.
    // Recorded; the step stays open.
    static void path_bead_changed(PathSubColumn* column, PathKeyCell* key, unsigned long bead_label,
                                  bool adding);
    // The path key at frame, made (recorded, step left open) when missing;
    // null when the track has no display or no key can be had.
    static PathKeyCell* get_key_at(PathSubColumn* column, int frame);
    // Takes the key at frame out through the display, recorded; the caller
    // closes the step.
    static void remove_key_at(PathSubColumn* column, int frame);
};

#pragma once
// CurveControlPoints: the control-point marks the curve editors draw on
// knots, on panelkit's ControlPoint marks.

class ControlPoint;

class CurveControlPoints {
  public:
    // The cross-hair mark drawn on a knot: a ring with a cross, 12 screen
    // pixels across. The same shared mark every call; never null.
    static const ControlPoint* get_cross_hair_cp();
    // The mark of a handle end (a small filled square) and of a key-frame
    // marker (a diamond). Shared, never null.
    static const ControlPoint* get_handle_cp();
    static const ControlPoint* get_marker_cp();
};

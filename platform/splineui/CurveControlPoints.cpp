/*
 * Looks up the curve editors' marks among panelkit's shared ControlPoints by fixed number, so
 * nothing is built or owned here.
 */
#include "platform/splineui/CurveControlPoints.h"

#include "platform/panelkit/ControlPoint.h"

const ControlPoint* CurveControlPoints::get_cross_hair_cp() {
    return ControlPoint::get_cp(13);
}

const ControlPoint* CurveControlPoints::get_handle_cp() {
    return ControlPoint::get_cp(18);
}

const ControlPoint* CurveControlPoints::get_marker_cp() {
    return ControlPoint::get_cp(5);
}

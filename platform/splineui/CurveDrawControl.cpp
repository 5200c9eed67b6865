#include "platform/splineui/CurveDrawControl.h"

// Blue for smooth knots and handles, red for corners: the two must stay apart
// on light and dark backgrounds alike.
CurveDrawControl::CurveDrawControl() : m_smooth(0.1, 0.35, 0.9), m_corner(0.85, 0.15, 0.1) {}

CurveDrawControl& curve_draw_control() {
    static CurveDrawControl control;
    return control;
}

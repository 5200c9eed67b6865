/*
 * Parameters are compared exactly, without tolerance, so two knotless positions can still differ.
 */
#include "platform/splinelib/CurvePosition.h"

bool CurvePosition::operator==(const CurvePosition& other) const {
    return m_knot == other.m_knot && m_param == other.m_param;
}

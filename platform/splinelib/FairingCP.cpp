/*
 * Builds the control points of an ease curve and compares two of them point by point, position
 * first, then handles.
 */
#include "platform/splinelib/FairingCP.h"

#include <cmath>

namespace {

// Tests each axis by itself: with tolerance 0.5, offsets of 0.4 in both x and y still match.
bool near(const Vector2& a, const Vector2& b, double tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

}  // namespace

FairingCP::FairingCP(const Vector2& position, const Vector2& first_handle,
                     const Vector2& second_handle)
    : m_position(position), m_first_handle(first_handle), m_second_handle(second_handle) {}

bool FairingCP::is_same_shape(const FairingCP& other, double tolerance) const {
    return near(m_position, other.m_position, tolerance) &&
           near(m_first_handle, other.m_first_handle, tolerance) &&
           near(m_second_handle, other.m_second_handle, tolerance);
}

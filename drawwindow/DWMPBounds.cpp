/*
 * Pairs a box with a depth that is stored as a float and widened on reading, so 0.1 comes back
 * slightly off.
 */
#include "drawwindow/DWMPBounds.h"

DWMPBounds::DWMPBounds(const BoundingBox& bounds, float depth) : m_bounds(bounds), m_depth(depth) {}

DWMPBounds::DWMPBounds(const DWMPBounds& other)
    : KRVObject(other), m_bounds(other.m_bounds), m_depth(other.m_depth) {}

DWMPBounds& DWMPBounds::operator=(const DWMPBounds& other) {
    m_bounds = other.m_bounds;
    m_depth = other.m_depth;
    return *this;
}

DWMPBounds::~DWMPBounds() = default;

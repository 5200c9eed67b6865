#pragma once
// Whole-number rounding of coordinates, shared by the integer geometry types.
//
// Every function answers a value inside the int range: values beyond it are
// held at the nearest end, and a NaN answers 0, so a wild coordinate can never
// turn into undefined behaviour.

#include <cmath>
#include <limits>

namespace krv_rounding {

inline int clamp_to_int(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(v);
}

// The largest whole number not above v.
inline int floor_to_int(double v) {
    return clamp_to_int(std::floor(v));
}

// The smallest whole number not below v.
inline int ceil_to_int(double v) {
    return clamp_to_int(std::ceil(v));
}

// The nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3).
inline int round_to_int(double v) {
    return clamp_to_int(std::round(v));
}

}  // namespace krv_rounding

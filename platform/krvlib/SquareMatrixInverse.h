#pragma once
// Inversion of a small square matrix stored row by row, shared by Matrix33
// and Matrix44.

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <utility>

namespace krv_matrix {

// Writes the inverse of the N x N matrix m into out and answers true. A
// matrix whose pivot falls below a tolerance relative to its largest element
// (singular, nearly so, all zero, or holding a NaN or an infinity) answers
// false and leaves out untouched.
template <std::size_t N>
bool invert_square(const std::array<double, N * N>& m, std::array<double, N * N>& out) {
    double largest = 0;
    for (double v : m) {
        if (!std::isfinite(v)) {
            return false;
        }
        largest = std::max(largest, std::fabs(v));
    }
    if (largest == 0) {
        return false;
    }
    const double tolerance = largest * 64 * DBL_EPSILON;

    std::array<double, N* N> a = m;
    std::array<double, N * N> inv{};
    for (std::size_t i = 0; i < N; ++i) {
        inv[i * N + i] = 1;
    }
    // Gauss-Jordan elimination with partial pivoting.
    for (std::size_t col = 0; col < N; ++col) {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < N; ++r) {
            if (std::fabs(a[r * N + col]) > std::fabs(a[pivot * N + col])) {
                pivot = r;
            }
        }
        if (!(std::fabs(a[pivot * N + col]) > tolerance)) {
            return false;
        }
        if (pivot != col) {
            for (std::size_t c = 0; c < N; ++c) {
                std::swap(a[pivot * N + c], a[col * N + c]);
                std::swap(inv[pivot * N + c], inv[col * N + c]);
            }
        }
        const double p = a[col * N + col];
        for (std::size_t c = 0; c < N; ++c) {
            a[col * N + c] /= p;
            inv[col * N + c] /= p;
        }
        for (std::size_t r = 0; r < N; ++r) {
            if (r == col) {
                continue;
            }
            const double f = a[r * N + col];
            if (f == 0) {
                continue;
            }
            for (std::size_t c = 0; c < N; ++c) {
                a[r * N + c] -= f * a[col * N + c];
                inv[r * N + c] -= f * inv[col * N + c];
            }
        }
    }
    for (double v : inv) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    out = inv;
    return true;
}

}  // namespace krv_matrix

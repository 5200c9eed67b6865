/*
 * Computes samples for a run of target pixels in scalar integer code, one pixel at a time. Each
 * kernel takes its 16.16 source position from fixed_at, splits it into a whole tap position and a
 * fraction, reads a 2 x 2 or 4 x 4 neighbourhood and blends it, first along x and then down the
 * rows. Nothing carries over between pixels, so a row may be split between calls at any column.
 * The Row must have been through prepare, and the source must be at least one pixel each way,
 * since outside taps are clamped to its last column and row.
 */
#include "platform/rasterkit/AffineKernels.h"

#include <algorithm>
#include <cstring>

namespace AffineKernels {

namespace {

// Copying through memcpy allows any alignment. On a little-endian machine byte c of the pixel
// lands in bits 8c to 8c + 7, which bicubic8 relies on when it writes out[c].
inline uint32_t load32(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline int clampi(int v, int hi) {
    return v < 0 ? 0 : (v > hi ? hi : v);
}

inline uint32_t tap8(const Source& s, int x, int y) {
    x = clampi(x, s.width - 1);
    y = clampi(y, s.height - 1);
    return load32(s.data + y * s.stride + std::ptrdiff_t{x} * 4);
}

// Returns a pointer into the source, not a copy, so unlike load32 it needs data and stride to be
// multiples of 2.
inline const uint16_t* tap16(const Source& s, int x, int y) {
    x = clampi(x, s.width - 1);
    y = clampi(y, s.height - 1);
    return reinterpret_cast<const uint16_t*>(s.data + y * s.stride + std::ptrdiff_t{x} * 8);
}

// Four 8-bit channels spread over 16-bit lanes of a 64-bit word, so one
// multiply weights all of them.
inline uint64_t spread(uint32_t p) {
    // For example 0x04030201 becomes 0x0004000300020001, which leaves eight free bits above each
    // channel for the weights.
    return (p & 0xFFu) | (uint64_t{p & 0xFF00u} << 8) | (uint64_t{p & 0xFF0000u} << 16) |
           (uint64_t{p & 0xFF000000u} << 24);
}
inline uint32_t gather(uint64_t v) {
    return static_cast<uint32_t>((v & 0xFFu) | ((v >> 8) & 0xFF00u) | ((v >> 16) & 0xFF0000u) |
                                 ((v >> 24) & 0xFF000000u));
}
// a (128 - w) + b w on four 16-bit lanes (each at most 255 x 128).
inline uint64_t hlerp8x4(uint64_t a, uint64_t b, uint64_t w) {
    // The largest lane is 255 x 128 = 32640, below 65536, so nothing carries into the next
    // channel. With a = 10, b = 20 and w = 32 a lane holds 960 + 640 = 1600, which is 12.5 in
    // units of 1/128.
    return a * (128 - w) + b * w;
}
// Down the rows from two such rows of four channels, to 8-bit samples.
inline uint32_t vlerp8x4(uint64_t top, uint64_t bottom, int32_t wy) {
    uint32_t v = 0;
    for (int c = 0; c < 4; ++c) {
        const int32_t t = static_cast<int32_t>((top >> (16 * c)) & 0xFFFF);
        const int32_t b = static_cast<int32_t>((bottom >> (16 * c)) & 0xFFFF);
        // The difference may be negative, so this is signed; its largest product, 32640 x 32512,
        // still fits 32 bits. For t = 1600, b = 3200 and wy = 64, m is 800 and the sample (1600 +
        // 800 + 64) >> 7 = 19, from an exact 18.75.
        const int32_t m = ((b - t) * (wy << 8) + 16384) >> 15;
        // t + m stays between the two rows' values, so the result is at most (32640 + 64) >> 7 =
        // 255 and needs no clamp before it is packed.
        v |= static_cast<uint32_t>((t + m + 64) >> 7) << (8 * c);
    }
    return v;
}

// Colour held to [0, alpha], alpha to [0, max].
template <int Max>
inline void clamp_premultiplied(const int64_t in[4], int out[4]) {
    // Cubic weights can be negative, so sums may overshoot either way. Alpha is settled first
    // because it is the upper bound for the colours: 300, -5, 90 with alpha 200 becomes 200, 0, 90
    // with alpha 200.
    const int64_t a = std::clamp<int64_t>(in[3], 0, Max);
    out[3] = static_cast<int>(a);
    for (int c = 0; c < 3; ++c) {
        out[c] = static_cast<int>(std::clamp<int64_t>(in[c], 0, a));
    }
}

}  // namespace

void bilinear8(const Source& src, const Row& row, int x0, int n, uint8_t* out) {
    for (int i = 0; i < n; ++i, out += 4) {
        int64_t fx = 0;
        int64_t fy = 0;
        fixed_at(src, row, x0 + i, &fx, &fy);
        // The shift rounds down for negative positions too, which keeps the fraction positive:
        // -0.5 is -32768, giving ix = -1 and wx = 64.
        const int ix = static_cast<int>(fx >> 16);
        const int iy = static_cast<int>(fy >> 16);
        const uint64_t wx = (fx >> 9) & 127;
        const uint64_t wy = (fy >> 9) & 127;
        uint32_t p00, p01, p10, p11;
        // The right and lower taps are at ix + 1 and iy + 1, so the last column and row are
        // excluded as well. An image one pixel wide or high takes the clamped path throughout.
        if (ix >= 0 && iy >= 0 && ix < src.width - 1 && iy < src.height - 1) {
            const unsigned char* p = src.data + iy * src.stride + std::ptrdiff_t{ix} * 4;
            p00 = load32(p);
            p01 = load32(p + 4);
            p10 = load32(p + src.stride);
            p11 = load32(p + src.stride + 4);
        } else {
            // At ix = -1 both columns clamp to 0, so the two taps are equal and the weight has no
            // effect.
            p00 = tap8(src, ix, iy);
            p01 = tap8(src, ix + 1, iy);
            p10 = tap8(src, ix, iy + 1);
            p11 = tap8(src, ix + 1, iy + 1);
        }
        const uint64_t top = hlerp8x4(spread(p00), spread(p01), wx);
        const uint64_t bottom = hlerp8x4(spread(p10), spread(p11), wx);
        const uint32_t v = vlerp8x4(top, bottom, static_cast<int32_t>(wy));
        std::memcpy(out, &v, 4);
    }
}

void bilinear16(const Source& src, const Row& row, int x0, int n, uint16_t* out) {
    for (int i = 0; i < n; ++i, out += 4) {
        int64_t fx = 0;
        int64_t fy = 0;
        fixed_at(src, row, x0 + i, &fx, &fy);
        const int ix = static_cast<int>(fx >> 16);
        const int iy = static_cast<int>(fy >> 16);
        // Fifteen bits is what 32-bit arithmetic allows here: 65535 x 32768 + 16384 still fits,
        // and the two weights sum to 32768.
        const uint32_t wx = static_cast<uint32_t>((fx >> 1) & 32767);
        const uint32_t wy = static_cast<uint32_t>((fy >> 1) & 32767);
        const uint16_t* p00 = tap16(src, ix, iy);
        const uint16_t* p01 = tap16(src, ix + 1, iy);
        const uint16_t* p10 = tap16(src, ix, iy + 1);
        const uint16_t* p11 = tap16(src, ix + 1, iy + 1);
        for (int c = 0; c < 4; ++c) {
            // Each row is rounded to a whole sample before the rows are blended, so this rounding
            // order is part of the result and changing it changes samples.
            const uint32_t top = (p00[c] * (32768 - wx) + p01[c] * wx + 16384) >> 15;
            const uint32_t bottom = (p10[c] * (32768 - wx) + p11[c] * wx + 16384) >> 15;
            out[c] = static_cast<uint16_t>((top * (32768 - wy) + bottom * wy + 16384) >> 15);
        }
    }
}

// 8 bits: each row's four taps are summed at 1/4096 and rounded to 1/256,
// the rows then summed at 1/4096 (1/2^20 in all) and rounded.
void bicubic8(const Source& src, const Row& row, int x0, int n, uint8_t* out) {
    for (int i = 0; i < n; ++i, out += 4) {
        int64_t fx = 0;
        int64_t fy = 0;
        fixed_at(src, row, x0 + i, &fx, &fy);
        const int ix = static_cast<int>(fx >> 16);
        const int iy = static_cast<int>(fy >> 16);
        // The top ten bits of the fraction choose the phase: a position halfway between pixels has
        // fraction 32768 and uses phase 512.
        const int16_t* wx = cubic_weights(static_cast<int>((fx >> 6) & 1023));
        const int16_t* wy = cubic_weights(static_cast<int>((fy >> 6) & 1023));
        // The taps run from ix - 1 to ix + 2, and likewise in y, so the unclamped reads need one
        // pixel of room before and two after.
        const bool inside = ix >= 1 && iy >= 1 && ix < src.width - 2 && iy < src.height - 2;
        int64_t acc[4] = {0, 0, 0, 0};
        for (int r = 0; r < 4; ++r) {
            int32_t h[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const uint32_t p = inside ? load32(src.data + (iy - 1 + r) * src.stride +
                                                   std::ptrdiff_t{ix - 1 + k} * 4)
                                          : tap8(src, ix - 1 + k, iy - 1 + r);
                for (int c = 0; c < 4; ++c) {
                    h[c] += static_cast<int32_t>((p >> (8 * c)) & 255) * wx[k];
                }
            }
            for (int c = 0; c < 4; ++c) {
                // Goes from 1/4096 to 1/256 before the row weight is applied. A flat area of 200
                // gives 819200, then 51200, and the four rows sum to 200 x 2^20, which the final
                // shift turns back into exactly 200.
                acc[c] += int64_t{(h[c] + 8) >> 4} * wy[r];
            }
        }
        int64_t v[4];
        for (int c = 0; c < 4; ++c) {
            v[c] = (acc[c] + (1 << 19)) >> 20;
        }
        int q[4];
        clamp_premultiplied<255>(v, q);
        for (int c = 0; c < 4; ++c) {
            out[c] = static_cast<uint8_t>(q[c]);
        }
    }
}

// 16 bits: each row's taps are rounded to whole sample units, then the rows
// summed at 1/4096 and rounded.
void bicubic16(const Source& src, const Row& row, int x0, int n, uint16_t* out) {
    for (int i = 0; i < n; ++i, out += 4) {
        int64_t fx = 0;
        int64_t fy = 0;
        fixed_at(src, row, x0 + i, &fx, &fy);
        const int ix = static_cast<int>(fx >> 16);
        const int iy = static_cast<int>(fy >> 16);
        const int16_t* wx = cubic_weights(static_cast<int>((fx >> 6) & 1023));
        const int16_t* wy = cubic_weights(static_cast<int>((fy >> 6) & 1023));
        int64_t acc[4] = {0, 0, 0, 0};
        for (int r = 0; r < 4; ++r) {
            int64_t h[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                // Taps go through the clamp here even well inside the image; there is no separate
                // inside path as in bicubic8.
                const uint16_t* p = tap16(src, ix - 1 + k, iy - 1 + r);
                for (int c = 0; c < 4; ++c) {
                    h[c] += int64_t{p[c]} * wx[k];
                }
            }
            for (int c = 0; c < 4; ++c) {
                // With a flat 1000 each row comes back to exactly 1000, since the weights sum to
                // 4096, and the rows then do the same.
                acc[c] += ((h[c] + 2048) >> 12) * wy[r];
            }
        }
        int64_t v[4];
        for (int c = 0; c < 4; ++c) {
            v[c] = (acc[c] + 2048) >> 12;
        }
        int q[4];
        // The clamp has to come before the narrowing below, where an undershoot of -3 would
        // otherwise wrap to 65533.
        clamp_premultiplied<65535>(v, q);
        for (int c = 0; c < 4; ++c) {
            out[c] = static_cast<uint16_t>(q[c]);
        }
    }
}

}  // namespace AffineKernels

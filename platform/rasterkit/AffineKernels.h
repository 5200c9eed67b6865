#pragma once
// AffineKernels: the sampling kernels of AffineRenderer, shared by its
// reference (scalar) and vectorised forms so that both give the same samples.
//
// A source is a colour-and-alpha pixmap of 8 or 16 bits. A target pixel's
// sample point in the source is (sx, sy) in source pixel units with pixel
// centres on whole numbers (pixel (i, j) centred at (i, j)), rows counting
// down from the top. Along one target row sx = ru + t x ku and
// sy = rv + t x kv with t = X + cx for target column X.
//
// Fixed point. Per row, the coordinate at column 0 and the change per column
// are each rounded to 16.16 fixed point (nearest, ties to even); column X
// then has base + X x step, held to [-2, limit] x 65536. Every column's
// coordinate depends only on the row and the column, whichever call computes
// it; the rounding of the step drifts by at most X / 131072 of a pixel.
//
// Taps outside the image take the nearest edge pixel (the renderer handles
// the image's edges by coverage).
//
// Bilinear, 8 bits: 7-bit weights wx, wy = (f >> 9) & 127. Along x each
// row gives h = a (128 - wx) + b wx, kept at 1/128 (0 .. 32640); down the
// rows m = (d (wy << 8) + 2^14) >> 15 with d = h_bottom - h_top (arithmetic
// shift, i.e. d wy / 128 rounded), and the sample is
// (h_top + m + 64) >> 7. Whole weights of 0 give the top-left tap exactly,
// and wx = 64, wy = 0 gives (a + b + 1) >> 1.
// Bilinear, 16 bits: 15-bit weights (w = (f >> 1) & 32767):
// (a (32768 - w) + b w + 16384) >> 15.
// Bicubic (Catmull-Rom): weights from a table of 1024 phases built at
// compile time (p = (f >> 6) & 1023) in units of 1/4096 summing to 4096;
// four taps along x per row, then four rows along y, rounded as described in
// the source; colour is held to [0, alpha] and alpha to the sample range.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace AffineKernels {

struct Source {
    const unsigned char* data = nullptr;
    std::ptrdiff_t stride = 0;  // bytes per row
    int width = 0;
    int height = 0;
    double limit = 0;  // upper clamp of sample coordinates: max(width, height) + 2
};

struct Row {
    double ru = 0, rv = 0;  // sx, sy at t = 0
    double ku = 0, kv = 0;  // their change per target column
    double cx = 0;          // t = X + cx
    // Fixed point, from prepare(): sx, sy at column 0 and per column.
    int64_t bx = 0, by = 0, sx = 0, sy = 0;
    // Bytes from a tap to where the same column samples a few target rows
    // later, which the vector kernels ask the cache to fetch while they
    // work (the taps of a turned image run diagonally through the source,
    // a pattern the processor's own prefetching does not follow); 0 for
    // none. Only a hint: it never changes a sample, and nothing is read
    // there.
    std::ptrdiff_t ahead = 0;
};

// Rounds to the nearest whole number, ties to even, within +-2^50.
inline int64_t round_even(double v) {
    v = v < 1125899906842624.0 ? v : 1125899906842624.0;
    v = v > -1125899906842624.0 ? v : -1125899906842624.0;
    // Adding and taking away 1.5 x 2^52 rounds without a library call.
    constexpr double kRound = 6755399441055744.0;
    return static_cast<int64_t>((v + kRound) - kRound);
}
// Sets the row's fixed-point coordinates from ru, rv, ku, kv and cx. Steps
// are held to +-2^40 so that no column's coordinate overflows.
inline void prepare(Row& row) {
    constexpr int64_t kMaxStep = int64_t{1} << 40;
    row.bx = round_even((row.ru + row.cx * row.ku) * 65536.0);
    row.by = round_even((row.rv + row.cx * row.kv) * 65536.0);
    row.sx = std::clamp(round_even(row.ku * 65536.0), -kMaxStep, kMaxStep);
    row.sy = std::clamp(round_even(row.kv * 65536.0), -kMaxStep, kMaxStep);
}
// The 16.16 coordinates of target column x, as defined above.
inline void fixed_at(const Source& src, const Row& row, int x, int64_t* fx, int64_t* fy) {
    const int64_t lo = -2 * 65536;
    const int64_t hi = static_cast<int64_t>(src.limit * 65536.0);
    *fx = std::clamp(row.bx + x * row.sx, lo, hi);
    *fy = std::clamp(row.by + x * row.sy, lo, hi);
}

// Samples n target pixels from column x0 of the row into out (4 samples per
// pixel, 8 or 16 bits as the source).
void bilinear8(const Source& src, const Row& row, int x0, int n, uint8_t* out);
void bilinear16(const Source& src, const Row& row, int x0, int n, uint16_t* out);
void bicubic8(const Source& src, const Row& row, int x0, int n, uint8_t* out);
void bicubic16(const Source& src, const Row& row, int x0, int n, uint16_t* out);

// The vector width the kernels below (and PixelRows' blends) are held to:
// 512 (AVX-512 with its byte and word instructions), 256 (AVX2) or 0
// (none); the machine's widest unless limited. Every width gives the same
// samples.
int inq_vector_bits();
// The widest the machine runs.
int inq_machine_vector_bits();
// Each kernel's width follows from the machine's instructions alone,
// never from timing, so a process runs the same forms whatever else the
// machine is doing. Unless limited, a kernel runs at its preferred width
// or the machine's widest, the narrower of the two: the sampling kernels
// here, which gather their taps and weigh them in registers, prefer 512
// bits; PixelRows' whole-pixel blends, whose rows stream from memory,
// prefer 256 (their 512-bit forms were measured slower, in the caches and
// out of them, on a machine whose sampling kernels gain from 512 bits:
// bench_composite's BM_CompositeMovesWidth and BM_CompositeWidth). Limited,
// every kernel takes the widest up to the limit (0 for none of the vector
// forms; k_preferred_vector_bits for the preferred widths again), so that
// each form the machine runs can be run and compared; process-wide.
inline constexpr int k_preferred_vector_bits = -1;
inline constexpr int k_sampling_vector_bits = 512;
inline constexpr int k_blend_vector_bits = 256;
void limit_vector_bits(int bits);
// The width a kernel of the given preferred width runs at, as above: 512,
// 256 or 0 (its reference form).
int kernel_vector_bits(int preferred);

// The vectorised forms; null when the machine lacks the instructions.
using Kernel8 = void (*)(const Source&, const Row&, int, int, uint8_t*);
using Kernel16 = void (*)(const Source&, const Row&, int, int, uint16_t*);
Kernel8 vector_bilinear8();
Kernel16 vector_bilinear16();
Kernel8 vector_bicubic8();
Kernel16 vector_bicubic16();
// Bilinear 8-bit sampling that lays each sample over the 8-bit colour-and-
// alpha pixel of dst (n pixels from the span's first column) as
// PixelRows::over_rgba8 does; null when the machine lacks the instructions.
using KernelOver8 = void (*)(const Source&, const Row&, int, int, uint8_t*);
KernelOver8 vector_bilinear8_over();
// The same for 16 bits: bilinear 16-bit samples laid over the 16-bit
// colour-and-alpha pixels of dst as PixelRows::over_rgba16 does.
using KernelOver16 = void (*)(const Source&, const Row&, int, int, uint16_t*);
KernelOver16 vector_bilinear16_over();

namespace detail {

// Rounds half away from zero, as std::lround, for |v| < 2^52.
constexpr int round_away(double v) {
    const auto t = static_cast<int64_t>(v);
    const double r = v - static_cast<double>(t);
    return static_cast<int>(r >= 0.5 ? t + 1 : (r <= -0.5 ? t - 1 : t));
}

struct CubicTable {
    int16_t w[1024 * 4] = {};
};

// Built while compiling, so that a sample's weights are two loads from a
// table with no call and no first-use check.
constexpr CubicTable make_cubic_table() {
    CubicTable table;
    for (int p = 0; p < 1024; ++p) {
        const double t = p / 1024.0;
        const double t2 = t * t;
        const double t3 = t2 * t;
        const double f[4] = {(-t3 + 2 * t2 - t) / 2, (3 * t3 - 5 * t2 + 2) / 2,
                             (-3 * t3 + 4 * t2 + t) / 2, (t3 - t2) / 2};
        int sum = 0;
        int largest = 0;
        for (int i = 0; i < 4; ++i) {
            table.w[p * 4 + i] = static_cast<int16_t>(round_away(f[i] * 4096));
            sum += table.w[p * 4 + i];
            if (f[i] > f[largest]) {
                largest = i;
            }
        }
        // Whole sums keep flat areas exactly flat.
        table.w[p * 4 + largest] = static_cast<int16_t>(table.w[p * 4 + largest] + 4096 - sum);
    }
    return table;
}

inline constexpr CubicTable kCubicTable = make_cubic_table();

}  // namespace detail

// The Catmull-Rom weights of phase p (0 .. 1023), four values summing to 4096.
inline const int16_t* cubic_weights(int phase) {
    return &detail::kCubicTable.w[(phase & 1023) * 4];
}

}  // namespace AffineKernels

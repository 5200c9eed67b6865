#pragma once
// AffineKernels: the sampling kernels of AffineRenderer, shared by its
// reference (scalar) and vectorised forms so that both give the same samples.
//
// A source is a colour-and-alpha pixmap of 8 or 16 bits. A target pixel's
// sample point in the source is (sx, sy) in source pixel units with pixel
// centres on whole numbers (pixel (i, j) centred at (i, j)), rows counting
// down from the top. Along one target row sx = ru + t x ku and
// sy = rv + t x kv with t = X + cx for target column X; the renderer sets
// ru, rv per row. Sample points are held to [-2, limit] and turned into 16.16
// fixed point by rounding to nearest. Taps outside the image take the
// nearest edge pixel (the renderer handles the image's edges by coverage).
//
// Bilinear, 8 bits: weights are the 8 fraction bits below the binary point
// (w = (f >> 8) & 255); each channel is lerp(a, b, w) =
// (a (256 - w) + b w + 128) >> 8, first along x on both rows, then along y.
// Bilinear, 16 bits: the same with 15-bit weights (w = (f >> 1) & 32767):
// (a (32768 - w) + b w + 16384) >> 15.
// Bicubic (Catmull-Rom): weights from a table of 1024 phases
// (p = (f >> 6) & 1023) in units of 1/4096 summing to 4096; four taps along
// x per row, then four rows along y, rounded as described in the source;
// colour is held to [0, alpha] and alpha to the sample range.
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
};

// 16.16 fixed point of a sample coordinate.
int64_t to_fixed(double s, double limit);

// Samples n target pixels from column x0 of the row into out (4 samples per
// pixel, 8 or 16 bits as the source).
void bilinear8(const Source& src, const Row& row, int x0, int n, uint8_t* out);
void bilinear16(const Source& src, const Row& row, int x0, int n, uint16_t* out);
void bicubic8(const Source& src, const Row& row, int x0, int n, uint8_t* out);
void bicubic16(const Source& src, const Row& row, int x0, int n, uint16_t* out);

// The vectorised forms; null when the machine lacks the instructions.
using Kernel8 = void (*)(const Source&, const Row&, int, int, uint8_t*);
using Kernel16 = void (*)(const Source&, const Row&, int, int, uint16_t*);
Kernel8 vector_bilinear8();
Kernel16 vector_bilinear16();
Kernel8 vector_bicubic8();

// The Catmull-Rom weights of phase p (0 .. 1023), four values summing to 4096.
const int16_t* cubic_weights(int phase);

}  // namespace AffineKernels

#pragma once
// ParallelogramKernels: the row kernel behind MipMapSampling's parallelograms
// (images drawn enlarged, shrunk or turned from their mipmaps): bilinear
// samples at the points of a grid laid over a colour-and-alpha source.
//
// The source is ringed (MipMapSampling.h): its pixel (i + 1, j + 1) is the
// image's pixel (i, j), and the ring of one pixel around the image stands
// for everything outside it. Points are given in the image's pixels, pixel
// (i, j) centred on (i, j), rows counting down from the top. A point at or
// beyond the ring takes the ring's pixels; inside, each sample is the
// bilinear mix of its four taps in the wide form of PixelRows (8-bit taps
// widened by 257), computed in double precision, rounded half up to 16
// bits, and narrowed to 8 bits as PixelRows::store_wide narrows.
//
// Every form, the reference and the vector ones (AVX2 and AVX-512 on
// double-precision lanes), finds each point and each sample by the same
// operations in the same order, so they give the same samples to the last
// bit. Which form runs depends only on the machine's instructions (AVX-512
// where it has them: a sampling kernel, AffineKernels.h),
// AffineKernels::limit_vector_bits and AffineRenderer::set_use_vector_kernels.
#include <cstddef>
#include <cstdint>

namespace ParallelogramKernels {

// A ringed source: four samples per pixel of `bits` (8 or 16) bits, at
// least 2 x 2 pixels (an image of none inside its ring).
struct Source {
    const unsigned char* data = nullptr;
    std::ptrdiff_t stride = 0;  // bytes per row
    int width = 0;              // with the ring
    int height = 0;
    int bits = 8;
};

// n points of one grid row, from column first: along each axis, column i's
// point lies at ((origin + (i + 1/2) step) + row) - 1/2, row standing for
// the row's own term.
struct Row {
    double x_origin = 0, x_step = 0, x_row = 0;
    double y_origin = 0, y_step = 0, y_row = 0;
    int first = 0;
    int n = 0;
};

// Samples the row into out (4 samples per point): 16-bit wide samples, or
// with narrow 8-bit ones.
void sample(const Source& src, const Row& row, bool narrow, void* out);
// The reference form of sample.
void sample_reference(const Source& src, const Row& row, bool narrow, void* out);

}  // namespace ParallelogramKernels

/*
 * Computes runs of bilinear samples from a ringed source, in plain C++ and, on x86-64, in AVX2 and
 * AVX-512 forms that must give the same bits. For each point, the coordinates are formed from the
 * Row's terms, held to the image and its ring, and split into a whole pixel and a fraction; four
 * taps are then mixed, rounded and written as 16-bit samples or narrowed to 8. The reference
 * template defines the rule, and sample picks the widest form that the settings, the processor and
 * the source allow. A change to the arithmetic or its order in one form has to be made in all of
 * them.
 */
#include "platform/rasterkit/ParallelogramKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Marks that the vector forms are compiled. They rely on per-function target attributes and on
// __builtin_cpu_supports; elsewhere the reference does all the work.
#define RASTERKIT_PARALLELOGRAM_X86 1
#endif

#include "platform/rasterkit/AffineKernels.h"
#include "platform/rasterkit/AffineRenderer.h"

namespace ParallelogramKernels {

namespace {

// A point's coordinate held to [-1, size] (size: the image's, inside the
// ring): at or beyond the ring every tap is the ring's whatever the weights,
// so no sample changes, and the whole part fits an int. NaN goes to -1.
inline double held(double v, int size) {
    // With size 10, 12.3 becomes 10 and -4 becomes -1. The test is written as v > -1.0 because
    // that is false for NaN.
    return v > -1.0 ? (v < size ? v : static_cast<double>(size)) : -1.0;
}

// 16-bit wide to 8 bits, as PixelRows::narrow8: (v + 128) / 257.
inline uint32_t narrow8(uint32_t v) {
    // The shifts stand in for the division by 257. 65535 gives x = 65663, less 256 is 65407, and
    // shifting gives 255; 128 gives 0 and 129 gives 1.
    const uint32_t x = v + 128;
    return (x - (x >> 8)) >> 8;
}

// Works point by point and sets the result the vector forms have to match. Its taps are clamped
// one by one, so it also takes sources the vector forms turn down.
template <int Bits>
void reference(const Source& src, const Row& row, bool narrow, void* out) {
    using T = std::conditional_t<Bits == 8, uint8_t, uint16_t>;
    // Multiplying by 257 widens 8 bits to 16 exactly: 0 stays 0 and 255 becomes 65535. Mixing
    // therefore runs on the same scale for both depths.
    constexpr int kWide = Bits == 8 ? 257 : 1;
    const int w = src.width, h = src.height;
    auto tap = [&](int x, int y) {
        // The clamp matters at the far side: a coordinate held at w - 2 gives x0 = w - 1, and its
        // right-hand tap would be one past the row.
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return reinterpret_cast<const T*>(src.data + y * src.stride) +
               4 * static_cast<std::ptrdiff_t>(x);
    };
    auto* out8 = static_cast<uint8_t*>(out);
    auto* out16 = static_cast<uint16_t*>(out);
    for (int k = 0; k < row.n; ++k) {
        const int i = row.first + k;
        // The terms are added in this order because floating-point sums depend on it. With origin
        // 0, a step of 0.5 and no row term, column 0 lies at -0.25: x0 is 0, the ring pixel, and
        // ax is 0.75, so the ring counts a quarter and the first image pixel three quarters.
        const double sx = held(row.x_origin + (i + 0.5) * row.x_step + row.x_row - 0.5, w - 2);
        const double sy = held(row.y_origin + (i + 0.5) * row.y_step + row.y_row - 0.5, h - 2);
        const double fx = std::floor(sx);
        const double fy = std::floor(sy);
        // The ringed source's pixels are the image's moved one on.
        const int x0 = static_cast<int>(fx) + 1;
        const int y0 = static_cast<int>(fy) + 1;
        const double ax = sx - fx;
        const double ay = sy - fy;
        const T* tl = tap(x0, y0);
        const T* tr = tap(x0 + 1, y0);
        const T* bl = tap(x0, y0 + 1);
        const T* br = tap(x0 + 1, y0 + 1);
        for (int c = 0; c < 4; ++c) {
            // Signed ints let the differences below go negative. They are whole numbers that a
            // double holds exactly.
            const int a = tl[c] * kWide, b = tr[c] * kWide, d = bl[c] * kWide, e = br[c] * kWide;
            const double top = a + (b - a) * ax;
            const double bottom = d + (e - d) * ax;
            // Non-negative: adding a half and truncating rounds half up.
            const auto v = static_cast<uint32_t>(top + (bottom - top) * ay + 0.5);
            if (narrow) {
                out8[4 * k + c] = static_cast<uint8_t>(narrow8(v));
            } else {
                out16[4 * k + c] = static_cast<uint16_t>(v);
            }
        }
    }
}

#ifdef RASTERKIT_PARALLELOGRAM_X86

// Whether the vector forms take the source: 32-bit byte offsets to every
// tap.
bool fits_lanes(const Source& src) {
    // Two pixels each way are needed because the vector forms read a 2 x 2 block without clamping
    // each tap. The size is multiplied as doubles so that the test itself cannot overflow, and the
    // limit lies just under 2^31.
    return src.width >= 2 && src.height >= 2 && src.stride > 0 &&
           static_cast<double>(src.stride) * src.height < 2147483000.0;
}

bool has_avx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

// Four points' coordinates along one axis as the reference finds them (the
// same operations in the same order), held, and split into the whole part
// (moved onto the ringed source and held to its second-last pixel, where a
// point at the ring's far side takes the last pixel at full weight) and the
// fraction.
__attribute__((target("avx2"), always_inline)) inline void axis4(__m256d t, double origin,
                                                                 double step, double row, int size,
                                                                 __m128i* whole,
                                                                 __m256d* fraction) {
    // The multiply and the adds stay separate, in the order the reference uses. The avx2 target by
    // itself does not enable fused multiply-add.
    __m256d v = _mm256_add_pd(_mm256_set1_pd(origin), _mm256_mul_pd(t, _mm256_set1_pd(step)));
    v = _mm256_sub_pd(_mm256_add_pd(v, _mm256_set1_pd(row)), _mm256_set1_pd(0.5));
    // max_pd answers its second operand for NaN.
    v = _mm256_min_pd(_mm256_max_pd(v, _mm256_set1_pd(-1.0)),
                      _mm256_set1_pd(static_cast<double>(size)));
    const __m256d f = _mm256_floor_pd(v);
    __m128i i = _mm_add_epi32(_mm256_cvttpd_epi32(f), _mm_set1_epi32(1));
    __m256d a = _mm256_sub_pd(v, f);
    // Here size is the ringed width or height less 2. With size 10, a point held at 10 gives pixel
    // 11 and fraction 0; it becomes pixel 10 with fraction 1, which is the same sample. The
    // neighbouring tap is then pixel 11, the last one, and not a read past the end.
    const __m128i last = _mm_set1_epi32(size);
    const __m128i past = _mm_cmpgt_epi32(i, last);
    i = _mm_blendv_epi8(i, last, past);
    // The 32-bit comparison masks are sign-extended to 64 bits so that they cover whole double
    // lanes for the blend.
    a = _mm256_blendv_pd(a, _mm256_set1_pd(1.0), _mm256_castsi256_pd(_mm256_cvtepi32_epi64(past)));
    *whole = i;
    *fraction = a;
}

// One tap's four samples, widened, as doubles.
template <int Bits>
__attribute__((target("avx2"), always_inline)) inline __m256d tap4(const unsigned char* p) {
    if constexpr (Bits == 8) {
        int32_t word;
        // Reads exactly one pixel, with no demand on alignment.
        std::memcpy(&word, p, 4);
        const __m128i t = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(word));
        // Shifting left by 8 and adding the value multiplies by 257, as kWide does in the
        // reference.
        return _mm256_cvtepi32_pd(_mm_add_epi32(_mm_slli_epi32(t, 8), t));
    } else {
        return _mm256_cvtepi32_pd(
            _mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    }
}

// Takes four points a block: coordinates for the four together, then the four channels of one
// point at a time. The source must have passed fits_lanes, since offsets are 32-bit and taps are
// not clamped singly.
template <int Bits>
__attribute__((target("avx2"))) void sample_avx2(const Source& src, const Row& row, bool narrow,
                                                 void* out) {
    // Bytes per source pixel: 4 samples of 8 bits make 4 bytes, of 16 bits make 8.
    constexpr int kPixel = Bits / 2;
    const std::ptrdiff_t stride = src.stride;
    const __m128i strides = _mm_set1_epi32(static_cast<int>(stride));
    const int out_bytes = narrow ? 4 : 8;
    auto* dst = static_cast<unsigned char*>(out);
    // Holds i + 0.5 for the four columns. Adding 4 a block stays exact for int-sized columns, so
    // no error builds up along the row and the values equal the reference's.
    __m256d t = _mm256_add_pd(_mm256_set1_pd(row.first), _mm256_setr_pd(0.5, 1.5, 2.5, 3.5));
    alignas(32) int32_t off[4];
    alignas(32) double wx[4], wy[4];
    // Room for one whole block at 8 bytes a point. A short last block is written here first, so
    // the full-width store cannot run past the end of the output.
    alignas(16) unsigned char last_block[4 * 8];
    const __m256d half = _mm256_set1_pd(0.5);
    for (int k = 0; k < row.n; k += 4) {
        __m128i ix, iy;
        __m256d ax, ay;
        axis4(t, row.x_origin, row.x_step, row.x_row, src.width - 2, &ix, &ax);
        axis4(t, row.y_origin, row.y_step, row.y_row, src.height - 2, &iy, &ay);
        t = _mm256_add_pd(t, _mm256_set1_pd(4.0));
        // Byte offset of the top-left tap: row times stride, plus column times 4 or 8. fits_lanes
        // has made sure that this stays within 32 bits.
        _mm_store_si128(
            reinterpret_cast<__m128i*>(off),
            _mm_add_epi32(_mm_mullo_epi32(iy, strides), _mm_slli_epi32(ix, Bits == 8 ? 2 : 3)));
        _mm256_store_pd(wx, ax);
        _mm256_store_pd(wy, ay);
        __m128i s[4];
#pragma GCC unroll 4
        for (int p = 0; p < 4; ++p) {
            const unsigned char* at = src.data + off[p];
            const __m256d tl = tap4<Bits>(at), tr = tap4<Bits>(at + kPixel);
            // axis4 holds the row to the second-last one, so the row one stride further on is
            // still inside the source.
            const __m256d bl = tap4<Bits>(at + stride), br = tap4<Bits>(at + stride + kPixel);
            const __m256d x = _mm256_set1_pd(wx[p]), y = _mm256_set1_pd(wy[p]);
            // a + (b - a) w, multiply and add apart, as the reference.
            const __m256d top = _mm256_add_pd(tl, _mm256_mul_pd(_mm256_sub_pd(tr, tl), x));
            const __m256d bottom = _mm256_add_pd(bl, _mm256_mul_pd(_mm256_sub_pd(br, bl), x));
            const __m256d v = _mm256_add_pd(top, _mm256_mul_pd(_mm256_sub_pd(bottom, top), y));
            // Values are never negative here, so adding a half and truncating rounds halves up, as
            // in the reference.
            s[p] = _mm256_cvttpd_epi32(_mm256_add_pd(v, half));
        }
        const int m = std::min(4, row.n - k);
        unsigned char* to = m == 4 ? dst + std::ptrdiff_t{k} * out_bytes : last_block;
        if (narrow) {
            // The same narrowing as narrow8, on four samples at once. The packs that follow
            // saturate, but the values already fit, so they merely drop the empty upper bytes.
            for (__m128i& v : s) {
                const __m128i x = _mm_add_epi32(v, _mm_set1_epi32(128));
                v = _mm_srli_epi32(_mm_sub_epi32(x, _mm_srli_epi32(x, 8)), 8);
            }
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(to),
                _mm_packus_epi16(_mm_packus_epi32(s[0], s[1]), _mm_packus_epi32(s[2], s[3])));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi32(s[0], s[1]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), _mm_packus_epi32(s[2], s[3]));
        }
        // Just the m points that remain are copied. For n = 10 the last block starts at k = 8 and
        // has m = 2, so 8 bytes are copied when narrow and 16 when wide.
        if (m < 4) {
            std::memcpy(dst + std::ptrdiff_t{k} * out_bytes, last_block,
                        static_cast<std::size_t>(m) * out_bytes);
        }
    }
}

// The AVX-512 form: eight points a block, two points' samples a register.
// Its arithmetic takes the forms with the rounding given (to nearest, as
// every other operation rounds): the compiler never fuses those into one
// multiply-add, whose single rounding would part from the reference's.
#define PARALLELOGRAM_WIDE "avx2,avx512f,avx512bw,avx512vl,avx512dq"
constexpr int kNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;

__attribute__((target(PARALLELOGRAM_WIDE), always_inline)) inline __m512d add8(__m512d a,
                                                                               __m512d b) {
    return _mm512_add_round_pd(a, b, kNearest);
}
__attribute__((target(PARALLELOGRAM_WIDE), always_inline)) inline __m512d sub8(__m512d a,
                                                                               __m512d b) {
    return _mm512_sub_round_pd(a, b, kNearest);
}
__attribute__((target(PARALLELOGRAM_WIDE), always_inline)) inline __m512d mul8(__m512d a,
                                                                               __m512d b) {
    return _mm512_mul_round_pd(a, b, kNearest);
}
// GCC 12 takes the deliberately undefined first operand inside its own
// AVX-512 intrinsics for an uninitialised variable.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

bool has_avx512() {
    // The features tested must cover those named in PARALLELOGRAM_WIDE; adding one there without
    // testing it here could run instructions the processor lacks.
    static const bool yes =
        has_avx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
    return yes;
}

// As axis4, eight points.
__attribute__((target(PARALLELOGRAM_WIDE), always_inline)) inline void axis8(
    __m512d t, double origin, double step, double row, int size, __m256i* whole,
    __m512d* fraction) {
    __m512d v = add8(_mm512_set1_pd(origin), mul8(t, _mm512_set1_pd(step)));
    v = sub8(add8(v, _mm512_set1_pd(row)), _mm512_set1_pd(0.5));
    v = _mm512_min_pd(_mm512_max_pd(v, _mm512_set1_pd(-1.0)),
                      _mm512_set1_pd(static_cast<double>(size)));
    const __m512d f = _mm512_roundscale_pd(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    __m256i i = _mm256_add_epi32(_mm512_cvttpd_epi32(f), _mm256_set1_epi32(1));
    __m512d a = sub8(v, f);
    const __m256i last = _mm256_set1_epi32(size);
    // Same far-side correction as in axis4, but the comparison yields a bit mask that serves the
    // 32-bit pixels and the 64-bit fractions alike, with no widening.
    const __mmask8 past = _mm256_cmpgt_epi32_mask(i, last);
    i = _mm256_mask_mov_epi32(i, past, last);
    a = _mm512_mask_mov_pd(a, past, _mm512_set1_pd(1.0));
    *whole = i;
    *fraction = a;
}

// A point's two taps along a source row, widened, as doubles: [left |
// right].
template <int Bits>
__attribute__((target(PARALLELOGRAM_WIDE), always_inline)) inline __m512d pair8(
    const unsigned char* p) {
    // One load covers both neighbouring pixels, 8 bytes at 8 bits and 16 at 16 bits. It stays
    // within the row because axis8 holds the column to the second-last pixel.
    if constexpr (Bits == 8) {
        const __m256i t =
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
        return _mm512_cvtepi32_pd(_mm256_add_epi32(_mm256_slli_epi32(t, 8), t));
    } else {
        return _mm512_cvtepi32_pd(
            _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
    }
}

// Two points' samples, [first | second] on 32-bit lanes.
template <int Bits>
__attribute__((target(PARALLELOGRAM_WIDE), always_inline)) inline __m256i two_samples(
    const unsigned char* a, const unsigned char* b, std::ptrdiff_t stride, __m512d x, __m512d y) {
    const __m512d ta = pair8<Bits>(a), tb = pair8<Bits>(b);
    const __m512d ba = pair8<Bits>(a + stride), bb = pair8<Bits>(b + stride);
    // Regroups the taps from one point's left and right to both points' left (0x44, the lower
    // halves) and both points' right (0xEE, the upper halves), so that one set of operations mixes
    // two points.
    const __m512d tl = _mm512_shuffle_f64x2(ta, tb, 0x44), tr = _mm512_shuffle_f64x2(ta, tb, 0xEE);
    const __m512d bl = _mm512_shuffle_f64x2(ba, bb, 0x44), br = _mm512_shuffle_f64x2(ba, bb, 0xEE);
    const __m512d top = add8(tl, mul8(sub8(tr, tl), x));
    const __m512d bottom = add8(bl, mul8(sub8(br, bl), x));
    const __m512d v = add8(top, mul8(sub8(bottom, top), y));
    return _mm512_cvttpd_epi32(add8(v, _mm512_set1_pd(0.5)));
}

// Same plan as sample_avx2 with eight points a block, handled in four pairs. It has the same needs
// of the source, and a short last block again goes through last_block.
template <int Bits>
__attribute__((target(PARALLELOGRAM_WIDE))) void sample_avx512(const Source& src, const Row& row,
                                                               bool narrow, void* out) {
    const std::ptrdiff_t stride = src.stride;
    const __m256i strides = _mm256_set1_epi32(static_cast<int>(stride));
    const int out_bytes = narrow ? 4 : 8;
    auto* dst = static_cast<unsigned char*>(out);
    __m512d t = _mm512_add_pd(_mm512_set1_pd(row.first),
                              _mm512_setr_pd(0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5));
    alignas(32) int32_t off[8];
    alignas(32) unsigned char last_block[8 * 8];
    for (int k = 0; k < row.n; k += 8) {
        __m256i ix, iy;
        __m512d ax, ay;
        axis8(t, row.x_origin, row.x_step, row.x_row, src.width - 2, &ix, &ax);
        axis8(t, row.y_origin, row.y_step, row.y_row, src.height - 2, &iy, &ay);
        t = _mm512_add_pd(t, _mm512_set1_pd(8.0));
        _mm256_store_si256(reinterpret_cast<__m256i*>(off),
                           _mm256_add_epi32(_mm256_mullo_epi32(iy, strides),
                                            _mm256_slli_epi32(ix, Bits == 8 ? 2 : 3)));
        __m256i s[4];
#pragma GCC unroll 4
        for (int p = 0; p < 4; ++p) {
            // Repeats each point's weight over its four channels. For p = 1 the indices are 2, 2,
            // 2, 2, 3, 3, 3, 3, which puts point 2 in the lower half and point 3 in the upper,
            // matching two_samples.
            const __m512i spread = _mm512_setr_epi64(2 * p, 2 * p, 2 * p, 2 * p, 2 * p + 1,
                                                     2 * p + 1, 2 * p + 1, 2 * p + 1);
            s[p] = two_samples<Bits>(src.data + off[2 * p], src.data + off[2 * p + 1], stride,
                                     _mm512_permutexvar_pd(spread, ax),
                                     _mm512_permutexvar_pd(spread, ay));
        }
        const int m = std::min(8, row.n - k);
        unsigned char* to = m == 8 ? dst + std::ptrdiff_t{k} * out_bytes : last_block;
        if (narrow) {
            // Words [p0 p2 | p1 p3] and [p4 p6 | p5 p7], bytes
            // [p0 p2 p4 p6 | p1 p3 p5 p7], then in order.
            for (__m256i& v : s) {
                const __m256i x = _mm256_add_epi32(v, _mm256_set1_epi32(128));
                v = _mm256_srli_epi32(_mm256_sub_epi32(x, _mm256_srli_epi32(x, 8)), 8);
            }
            const __m256i bytes =
                _mm256_permutevar8x32_epi32(_mm256_packus_epi16(_mm256_packus_epi32(s[0], s[1]),
                                                                _mm256_packus_epi32(s[2], s[3])),
                                            _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), bytes);
        } else {
            // The pack works within 128-bit halves and leaves the points as p0 p2 p1 p3. Selector
            // 0xD8 swaps the middle two 64-bit groups, which restores column order.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                                _mm256_permute4x64_epi64(_mm256_packus_epi32(s[0], s[1]), 0xD8));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32),
                                _mm256_permute4x64_epi64(_mm256_packus_epi32(s[2], s[3]), 0xD8));
        }
        if (m < 8) {
            std::memcpy(dst + std::ptrdiff_t{k} * out_bytes, last_block,
                        static_cast<std::size_t>(m) * out_bytes);
        }
    }
}

#pragma GCC diagnostic pop

#endif

}  // namespace

// A depth other than 8 is read as 16 bits, so src.bits must be one of the two.
void sample_reference(const Source& src, const Row& row, bool narrow, void* out) {
    if (src.bits == 8) {
        reference<8>(src, row, narrow, out);
    } else {
        reference<16>(src, row, narrow, out);
    }
}

// An empty run writes nothing. Otherwise exactly n points are written, 4 bytes each when narrow
// and 8 when not, so out must have room for them.
void sample(const Source& src, const Row& row, bool narrow, void* out) {
    if (row.n <= 0) {
        return;
    }
#ifdef RASTERKIT_PARALLELOGRAM_X86
    using Form = void (*)(const Source&, const Row&, bool, void*);
    // A width of 0, when vector kernels are turned off, fails both tests below and leads to the
    // reference.
    const int bits = AffineRenderer::inq_use_vector_kernels()
                         ? AffineKernels::kernel_vector_bits(AffineKernels::k_sampling_vector_bits)
                         : 0;
    Form form = nullptr;
    // The width setting is a ceiling and not a promise, so the processor is asked as well. If
    // AVX-512 is allowed but lacking, the AVX2 test still gets its turn.
    if (fits_lanes(src) && bits >= 512 && has_avx512()) {
        form = src.bits == 8 ? &sample_avx512<8> : &sample_avx512<16>;
    } else if (fits_lanes(src) && bits >= 256 && has_avx2()) {
        form = src.bits == 8 ? &sample_avx2<8> : &sample_avx2<16>;
    }
    if (form != nullptr) {
        form(src, row, narrow, out);
        return;
    }
#endif
    // Reached when no vector form was compiled, allowed or supported, or when the source does not
    // fit their offsets; the samples are the same, just found one point at a time.
    sample_reference(src, row, narrow, out);
}

}  // namespace ParallelogramKernels

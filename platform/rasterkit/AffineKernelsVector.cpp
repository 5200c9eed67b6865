// Vectorised forms of the affine sampling kernels (x86-64 with AVX2, chosen
// at run time). Each computes, lane by lane, exactly the arithmetic of the
// reference kernel it replaces, so both give the same samples.
#include "platform/rasterkit/AffineKernels.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace AffineKernels {

namespace {

// One coordinate of four columns in 16.16, as the reference to_fixed computes
// it: r + t k held to [-2, limit], scaled and rounded to nearest.
__attribute__((target("avx2"))) inline __m128i fixed4(__m256d r, __m256d k, __m256d t,
                                                      __m256d lim) {
    const __m256d round = _mm256_set1_pd(6755399441055744.0);
    __m256d s = _mm256_add_pd(r, _mm256_mul_pd(t, k));
    s = _mm256_max_pd(_mm256_min_pd(s, lim), _mm256_set1_pd(-2.0));
    s = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(s, _mm256_set1_pd(65536.0)), round), round);
    return _mm256_cvtpd_epi32(s);
}

// The 16.16 sample coordinates of eight consecutive target columns.
__attribute__((target("avx2"))) inline void fixed8(const Source& src, const Row& row, int x,
                                                   __m256i* fx, __m256i* fy) {
    const __m256d lane = _mm256_set_pd(3, 2, 1, 0);
    const __m256d cx = _mm256_set1_pd(row.cx);
    const __m256d t0 = _mm256_add_pd(_mm256_add_pd(_mm256_set1_pd(x), lane), cx);
    const __m256d t1 = _mm256_add_pd(_mm256_add_pd(_mm256_set1_pd(x + 4), lane), cx);
    const __m256d lim = _mm256_set1_pd(src.limit);
    const __m256d ru = _mm256_set1_pd(row.ru);
    const __m256d rv = _mm256_set1_pd(row.rv);
    const __m256d ku = _mm256_set1_pd(row.ku);
    const __m256d kv = _mm256_set1_pd(row.kv);
    *fx = _mm256_set_m128i(fixed4(ru, ku, t1, lim), fixed4(ru, ku, t0, lim));
    *fy = _mm256_set_m128i(fixed4(rv, kv, t1, lim), fixed4(rv, kv, t0, lim));
}

// lerp(a, b, w) = (a (256 - w) + b w + 128) >> 8 on 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i lerp16(__m256i a, __m256i b, __m256i w) {
    const __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(a, inv), _mm256_mullo_epi16(b, w));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// Two unaligned 8-byte loads into the low and high halves of a register.
__attribute__((target("avx2"))) inline __m128i load_pairs(const unsigned char* lo,
                                                          const unsigned char* hi) {
    const __m128i l = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lo));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(l), reinterpret_cast<const double*>(hi)));
}

// True when the source is small enough for 32-bit lane arithmetic: sample
// coordinates in 16.16 and byte offsets both fit.
bool fits_lanes(const Source& src) {
    return src.limit * 65536.0 < 2147483000.0 &&
           static_cast<double>(src.stride) * src.height < 2147483000.0 && src.stride > 0;
}

// Eight columns per step. The two taps of each source row are adjacent, so
// each pixel takes two 8-byte loads (top pair, bottom pair) instead of four
// gathered ones; blocks that reach past the image's last row or column go to
// the reference kernel, which holds such taps to the edge.
__attribute__((target("avx2"))) void bilinear8_avx2(const Source& src, const Row& row, int x0,
                                                    int n, uint8_t* out) {
    if (!fits_lanes(src)) {
        bilinear8(src, row, x0, n, out);
        return;
    }
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wmax = _mm256_set1_epi32(src.width - 2);
    const __m256i hmax = _mm256_set1_epi32(src.height - 2);
    const __m256i stride = _mm256_set1_epi32(static_cast<int>(src.stride));
    const __m256i mask8 = _mm256_set1_epi32(255);
    const __m256i w256 = _mm256_set1_epi32(256);
    const __m256i round = _mm256_set1_epi32(128);
    // [a0 a1 a2 a3 b0 b1 b2 b3] -> [a0 b0 a1 b1 a2 b2 a3 b3] in each half.
    const __m256i interleave =
        _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3,
                         7, 8, 12, 9, 13, 10, 14, 11, 15);
    const unsigned char* base = src.data;
    const std::ptrdiff_t step = src.stride;
    const __m256i pick02[2] = {_mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2),
                               _mm256_setr_epi32(4, 4, 4, 4, 6, 6, 6, 6)};
    const __m256i pick13[2] = {_mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3),
                               _mm256_setr_epi32(5, 5, 5, 5, 7, 7, 7, 7)};
    // Source lines are fetched ahead along the row's path through the
    // source, which the hardware cannot predict when the path is slanted.
    constexpr int kAhead = 32;
    const double pf_ku = row.ku * 1.0;
    const double pf_kv = row.kv * 1.0;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        {
            const double t = static_cast<double>(x0 + i + kAhead) + row.cx;
            const double px = std::clamp(row.ru + t * pf_ku, 0.0, src.width - 1.0);
            const double py = std::clamp(row.rv + t * pf_kv, 0.0, src.height - 2.0);
            const unsigned char* a =
                base + static_cast<std::ptrdiff_t>(py) * step + static_cast<std::ptrdiff_t>(px) * 4;
            _mm_prefetch(reinterpret_cast<const char*>(a), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(a + step), _MM_HINT_T0);
        }
        __m256i fx, fy;
        fixed8(src, row, x0 + i, &fx, &fy);
        const __m256i ix = _mm256_srai_epi32(fx, 16);
        const __m256i iy = _mm256_srai_epi32(fy, 16);
        // Every pixel's 2 x 2 block must lie inside the image.
        const __m256i outside = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpgt_epi32(zero, ix), _mm256_cmpgt_epi32(ix, wmax)),
            _mm256_or_si256(_mm256_cmpgt_epi32(zero, iy), _mm256_cmpgt_epi32(iy, hmax)));
        if (!_mm256_testz_si256(outside, outside)) {
            bilinear8(src, row, x0 + i, 8, out + 4 * i);
            continue;
        }
        const __m256i wx = _mm256_and_si256(_mm256_srli_epi32(fx, 8), mask8);
        const __m256i wy = _mm256_and_si256(_mm256_srli_epi32(fy, 8), mask8);
        // (256 - w, w) as two 16-bit halves, ready for multiply-add.
        const __m256i wxv = _mm256_or_si256(_mm256_sub_epi32(w256, wx), _mm256_slli_epi32(wx, 16));
        const __m256i wyv = _mm256_or_si256(_mm256_sub_epi32(w256, wy), _mm256_slli_epi32(wy, 16));
        // Offsets taken out of the register directly: a store and reload
        // through memory stalls on forwarding.
        const __m256i offs =
            _mm256_add_epi32(_mm256_mullo_epi32(iy, stride), _mm256_slli_epi32(ix, 2));
        const __m128i olo = _mm256_castsi256_si128(offs);
        const __m128i ohi = _mm256_extracti128_si256(offs, 1);
        int offsets[8] = {_mm_cvtsi128_si32(olo),    _mm_extract_epi32(olo, 1),
                          _mm_extract_epi32(olo, 2), _mm_extract_epi32(olo, 3),
                          _mm_cvtsi128_si32(ohi),    _mm_extract_epi32(ohi, 1),
                          _mm_extract_epi32(ohi, 2), _mm_extract_epi32(ohi, 3)};
        __m256i res[2];
        for (int h = 0; h < 2; ++h) {
            const int* o = offsets + 4 * h;
            // Pixels 0 and 2 in the low halves of each 128-bit lane, 1 and 3
            // in the high halves (the unpacks below split them again).
            const __m128i t01 = load_pairs(base + o[0], base + o[1]);
            const __m128i t23 = load_pairs(base + o[2], base + o[3]);
            const __m128i b01 = load_pairs(base + o[0] + step, base + o[1] + step);
            const __m128i b23 = load_pairs(base + o[2] + step, base + o[3] + step);
            const __m256i top = _mm256_shuffle_epi8(_mm256_set_m128i(t23, t01), interleave);
            const __m256i bot = _mm256_shuffle_epi8(_mm256_set_m128i(b23, b01), interleave);
            // Weights of pixels [0 | 2] and [1 | 3], each over four lanes.
            const __m256i wx02 = _mm256_permutevar8x32_epi32(wxv, pick02[h]);
            const __m256i wx13 = _mm256_permutevar8x32_epi32(wxv, pick13[h]);
            const __m256i wy02 = _mm256_permutevar8x32_epi32(wyv, pick02[h]);
            const __m256i wy13 = _mm256_permutevar8x32_epi32(wyv, pick13[h]);
            const __m256i top02 = _mm256_srli_epi32(
                _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(top, zero), wx02), round),
                8);
            const __m256i top13 = _mm256_srli_epi32(
                _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi8(top, zero), wx13), round),
                8);
            const __m256i bot02 = _mm256_srli_epi32(
                _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(bot, zero), wx02), round),
                8);
            const __m256i bot13 = _mm256_srli_epi32(
                _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi8(bot, zero), wx13), round),
                8);
            const __m256i v02 = _mm256_srli_epi32(
                _mm256_add_epi32(
                    _mm256_madd_epi16(_mm256_or_si256(top02, _mm256_slli_epi32(bot02, 16)), wy02),
                    round),
                8);
            const __m256i v13 = _mm256_srli_epi32(
                _mm256_add_epi32(
                    _mm256_madd_epi16(_mm256_or_si256(top13, _mm256_slli_epi32(bot13, 16)), wy13),
                    round),
                8);
            // [p0 | p2] and [p1 | p3] as 16-bit: [p0 p1 | p2 p3].
            res[h] = _mm256_packus_epi32(v02, v13);
        }
        // res[h] holds pixels [4h, 4h+1 | 4h+2, 4h+3]; pack to bytes
        // [0 1 4 5 | 2 3 6 7], then put the 64-bit quarters in order.
        const __m256i bytes = _mm256_packus_epi16(res[0], res[1]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i),
                            _mm256_permute4x64_epi64(bytes, 0xD8));
    }
    if (i < n) {
        bilinear8(src, row, x0 + i, n - i, out + 4 * i);
    }
}

bool has_avx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

}  // namespace

Kernel8 vector_bilinear8() {
    return has_avx2() ? bilinear8_avx2 : nullptr;
}
Kernel16 vector_bilinear16() {
    return nullptr;
}
Kernel8 vector_bicubic8() {
    return nullptr;
}

}  // namespace AffineKernels

#else

namespace AffineKernels {

Kernel8 vector_bilinear8() {
    return nullptr;
}
Kernel16 vector_bilinear16() {
    return nullptr;
}
Kernel8 vector_bicubic8() {
    return nullptr;
}

}  // namespace AffineKernels

#endif

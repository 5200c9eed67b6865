#pragma once
// PixelLanes: the "over" blend of premultiplied colour-and-alpha pixels held
// in AVX2 registers (eight 8-bit pixels, or two 16-bit ones on 32-bit
// lanes), for the row kernels that blend as they go. Internal to rasterkit;
// only for functions compiled for AVX2.
//
// The results equal PixelRows::over_rgba8 and over_rgba16 pixel for pixel:
// dst = min(max, src + d (max - alpha) / max, rounded) on every sample.
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace PixelLanes {

// div255 on 16-bit lanes holding x <= 255 x 255. With t = x + 128 (which
// fits 16 bits), (t + (t >> 8)) >> 8 equals (t x 257) >> 16 for every
// 16-bit t: one high multiply.
__attribute__((target("avx2"))) inline __m256i div255_16(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// Each pixel's alpha repeated over its four bytes.
__attribute__((target("avx2"))) inline __m256i alpha8(__m256i s) {
    const __m256i spread = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15,
                                            3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    return _mm256_shuffle_epi8(s, spread);
}

// s over d, given s's alpha spread by alpha8.
__attribute__((target("avx2"))) inline __m256i over8(__m256i s, __m256i a, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i inv = _mm256_xor_si256(a, _mm256_set1_epi8(static_cast<char>(0xFF)));
    const __m256i lo = div255_16(
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(inv, zero)));
    const __m256i hi = div255_16(
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(inv, zero)));
    return _mm256_adds_epu8(s, _mm256_packus_epi16(lo, hi));
}

// The first m (0 .. 8) of eight pixels, as a mask of 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i first_pixels(int m) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(m), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// The first m of eight pixels at p (the rest read as zero and never
// touched, so p need only hold m pixels).
__attribute__((target("avx2"))) inline __m256i load8(const unsigned char* p, int m) {
    if (m == 8) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), first_pixels(m));
}

// Stores the first m of eight pixels at p.
__attribute__((target("avx2"))) inline void store8(unsigned char* p, __m256i v, int m) {
    if (m == 8) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    } else {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), first_pixels(m), v);
    }
}

// Blends the first m of eight pixels into dst: opaque ones replace, empty
// ones leave dst untouched (no load, no store when all are empty).
__attribute__((target("avx2"))) inline void over8_into(__m256i s, unsigned char* dst, int m = 8) {
    const __m256i a = alpha8(s);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, _mm256_set1_epi8(static_cast<char>(0xFF)))) ==
        -1) {
        store8(dst, s, m);
        return;
    }
    if (_mm256_testz_si256(s, s)) {
        return;
    }
    store8(dst, over8(s, a, load8(dst, m)), m);
}

// Blends the first m of eight pixels whose samples are widened to 16-bit
// lanes, as the lane-wise unpacks of dst's bytes order them: columns
// [0 1 | 4 5] in a, [2 3 | 6 7] in b. Where all eight are empty (the clear
// parts of a cel) dst is not touched at all; otherwise the blend itself
// gives s exactly for opaque pixels and leaves d for empty ones, as over8
// does.
__attribute__((target("avx2"))) inline void over8_wide(__m256i a, __m256i b, unsigned char* dst,
                                                       int m = 8) {
    const __m256i either = _mm256_or_si256(a, b);
    if (_mm256_testz_si256(either, either)) {
        return;
    }
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i alpha = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,
                                           6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i d = load8(dst, m);
    const __m256i da = _mm256_unpacklo_epi8(d, zero);
    const __m256i db = _mm256_unpackhi_epi8(d, zero);
    const __m256i ia = _mm256_sub_epi16(full, _mm256_shuffle_epi8(a, alpha));
    const __m256i ib = _mm256_sub_epi16(full, _mm256_shuffle_epi8(b, alpha));
    const __m256i ra = _mm256_add_epi16(a, div255_16(_mm256_mullo_epi16(da, ia)));
    const __m256i rb = _mm256_add_epi16(b, div255_16(_mm256_mullo_epi16(db, ib)));
    // packus holds each sum to 255, as the saturating add of over8 does.
    store8(dst, _mm256_packus_epi16(ra, rb), m);
}

// The 16-bit blend on 32-bit lanes of two pixels, [pixel | pixel] with four
// channels each: min(65535, s + div65535(d (65535 - alpha))), which equals
// PixelRows::over_rgba16 for every pixel (an opaque one gives s, an empty
// one d).
__attribute__((target("avx2"))) inline __m256i over16_pair(__m256i s, __m256i d) {
    const __m256i max16 = _mm256_set1_epi32(65535);
    const __m256i inv = _mm256_sub_epi32(max16, _mm256_shuffle_epi32(s, 0xFF));
    __m256i x = _mm256_add_epi32(_mm256_mullo_epi32(d, inv), _mm256_set1_epi32(32768));
    x = _mm256_srli_epi32(_mm256_add_epi32(x, _mm256_srli_epi32(x, 16)), 16);
    return _mm256_min_epu32(_mm256_add_epi32(s, x), max16);
}

}  // namespace PixelLanes

#endif

// Vectorised forms of the affine sampling kernels (x86-64 with AVX2, and
// AVX-512 for the bilinear spans, chosen at run time). Each computes, lane by lane, exactly the
// arithmetic of the reference kernel it replaces, so both give the same samples.
#include "platform/rasterkit/AffineKernels.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/rasterkit/PixelLanes.h"
#include "platform/rasterkit/PixelRows.h"

namespace AffineKernels {

namespace {

// Two unaligned 8-byte loads into the low and high halves of a register.
__attribute__((target("avx2"))) inline __m128i load_pairs(const unsigned char* lo,
                                                          const unsigned char* hi) {
    const __m128i l = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lo));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(l), reinterpret_cast<const double*>(hi)));
}

// Asks the cache for the taps of the block's columns I a few target rows
// on (Row::ahead bytes from each of their top-left taps at off[I]), so that
// every cache line the block's taps span is fetched there, not only its
// first and last. Addresses only: a prefetch never faults, wherever it
// points.
template <int... I>
__attribute__((always_inline)) inline void fetch_ahead(const unsigned char* base,
                                                       const int32_t* off, std::ptrdiff_t ahead) {
    if (ahead != 0) {
        (_mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(base) +
                                                    static_cast<uintptr_t>(off[I] + ahead)),
                      _MM_HINT_T0),
         ...);
    }
}

// How far ahead along the target row the fused kernels ask for the pixels
// they will blend over: the row is read in short steps between the source's
// scattered taps, and fetched only when first read it stalls every block.
constexpr std::ptrdiff_t kTargetAhead = 512;

__attribute__((always_inline)) inline void fetch_target(const void* p, std::ptrdiff_t bytes) {
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(p) +
                                               static_cast<uintptr_t>(bytes)),
                 _MM_HINT_T0);
}

// True when the source is small enough for 32-bit lane arithmetic: sample
// coordinates in 16.16 and byte offsets both fit.
bool fits_lanes(const Source& src) {
    return src.limit * 65536.0 < 2147483000.0 &&
           static_cast<double>(src.stride) * src.height < 2147483000.0 && src.stride > 0;
}

// Interleaved byte pairs (a, b) with weight pairs (-w, w), along x:
// 128 a + (b - a) w = a (128 - w) + b w on 16-bit lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i lerp_pairs(__m256i pairs,
                                                                         __m256i weights) {
    const __m256i a128 = _mm256_slli_epi16(_mm256_and_si256(pairs, _mm256_set1_epi16(255)), 7);
    return _mm256_add_epi16(a128, _mm256_maddubs_epi16(pairs, weights));
}

// Down the rows to 8-bit values on 16-bit lanes, w8 being wy << 8:
// (t + ((b - t) w8 + 2^14) >> 15 + 64) >> 7.
__attribute__((target("avx2"), always_inline)) inline __m256i lerp_rows(__m256i t, __m256i b,
                                                                        __m256i w8) {
    const __m256i m = _mm256_mulhrs_epi16(_mm256_sub_epi16(b, t), w8);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, m), _mm256_set1_epi16(64)), 7);
}

// What the 8-bit bilinear blocks share along one row.
struct Bilinear8Lanes {
    __m256i lane_sx, lane_sy;  // 0 .. 7 steps along the row
    __m256i lo, hi;            // the coordinate clamp of fixed_at, 16.16
    __m256i wlast, hlast;      // the last column and row
    __m256i stride;
    std::ptrdiff_t ahead;  // Row::ahead
};

// The 8-bit bilinear arithmetic of eight pixels from their taps, held as
// interleaved byte pairs (left, right tap) of each source row: columns
// [0 1 | 4 5] in the *_a registers, [2 3 | 6 7] in the *_b ones. Gives 16-bit
// samples in the same order (packus_epi16(*a, *b) puts all eight in order).
__attribute__((target("avx2"), always_inline)) inline void bilinear8_weigh(
    __m256i fx, __m256i fy, __m256i top_a, __m256i top_b, __m256i bot_a, __m256i bot_b, __m256i* a,
    __m256i* b) {
    // Weights from the fraction bits: a 16-bit shift of each coordinate
    // leaves w = (f >> 9) & 127 in its lowest byte, spread to every channel
    // of its pixel by byte shuffles. Along x as signed byte pairs (-w, w),
    // so that multiply-add gives (b - a) w; down the rows as w << 8 for the
    // rounding high multiply.
    const __m256i wx = _mm256_srli_epi16(fx, 9);
    const __m256i wy = _mm256_srli_epi16(fy, 9);
    const __m256i spread_a = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0,
                                              0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4);
    const __m256i spread_b =
        _mm256_setr_epi8(8, 8, 8, 8, 8, 8, 8, 8, 12, 12, 12, 12, 12, 12, 12, 12, 8, 8, 8, 8, 8, 8,
                         8, 8, 12, 12, 12, 12, 12, 12, 12, 12);
    const __m256i high_a = _mm256_setr_epi8(-1, 0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4,
                                            -1, 0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4);
    const __m256i high_b =
        _mm256_setr_epi8(-1, 8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1, 8, -1, 8,
                         -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12);
    const __m256i negate_first = _mm256_set1_epi16(0x01FF);
    const __m256i wx_a = _mm256_sign_epi8(_mm256_shuffle_epi8(wx, spread_a), negate_first);
    const __m256i wx_b = _mm256_sign_epi8(_mm256_shuffle_epi8(wx, spread_b), negate_first);
    const __m256i wy_a = _mm256_shuffle_epi8(wy, high_a);
    const __m256i wy_b = _mm256_shuffle_epi8(wy, high_b);
    *a = lerp_rows(lerp_pairs(top_a, wx_a), lerp_pairs(bot_a, wx_a), wy_a);
    *b = lerp_rows(lerp_pairs(top_b, wx_b), lerp_pairs(bot_b, wx_b), wy_b);
}

// Samples eight columns whose taps all lie inside the image, from their
// 16.16 coordinates fx and fy (which then need no clamping), into *a and *b
// as bilinear8_weigh gives them. The two taps of each source row are
// adjacent, so each pixel takes two 8-byte loads (top pair, bottom pair).
__attribute__((target("avx2"), always_inline)) inline void bilinear8_inside(
    const Source& src, const Bilinear8Lanes& k, __m256i fx, __m256i fy, __m256i* a, __m256i* b) {
    const __m256i ix = _mm256_srai_epi32(fx, 16);
    const __m256i iy = _mm256_srai_epi32(fy, 16);
    // Byte offsets fit 32 bits (fits_lanes) inside the image.
    alignas(32) int32_t off[8];
    _mm256_store_si256(
        reinterpret_cast<__m256i*>(off),
        _mm256_add_epi32(_mm256_mullo_epi32(iy, k.stride), _mm256_slli_epi32(ix, 2)));
    const unsigned char* base = src.data;
    const std::ptrdiff_t step = src.stride;
    const unsigned char* p0 = base + off[0];
    const unsigned char* p1 = base + off[1];
    const unsigned char* p2 = base + off[2];
    const unsigned char* p3 = base + off[3];
    const unsigned char* p4 = base + off[4];
    const unsigned char* p5 = base + off[5];
    const unsigned char* p6 = base + off[6];
    const unsigned char* p7 = base + off[7];
    fetch_ahead<0, 4, 7>(base, off, k.ahead);
    // [a0 a1 a2 a3 b0 b1 b2 b3] -> [a0 b0 a1 b1 a2 b2 a3 b3] in each half.
    const __m256i interleave =
        _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3,
                         7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i top_a =
        _mm256_shuffle_epi8(_mm256_set_m128i(load_pairs(p4, p5), load_pairs(p0, p1)), interleave);
    const __m256i top_b =
        _mm256_shuffle_epi8(_mm256_set_m128i(load_pairs(p6, p7), load_pairs(p2, p3)), interleave);
    const __m256i bot_a = _mm256_shuffle_epi8(
        _mm256_set_m128i(load_pairs(p4 + step, p5 + step), load_pairs(p0 + step, p1 + step)),
        interleave);
    const __m256i bot_b = _mm256_shuffle_epi8(
        _mm256_set_m128i(load_pairs(p6 + step, p7 + step), load_pairs(p2 + step, p3 + step)),
        interleave);
    bilinear8_weigh(fx, fy, top_a, top_b, bot_a, bot_b, a, b);
}

// Samples any eight columns as the reference does near the edges: the
// coordinates held to fixed_at's range, and each of the four taps held to
// the image on its own, so every load lies inside the image.
__attribute__((target("avx2"), always_inline)) inline void bilinear8_clamped(
    const Source& src, const Bilinear8Lanes& k, __m256i fx, __m256i fy, __m256i* a, __m256i* b) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi32(1);
    fx = _mm256_max_epi32(_mm256_min_epi32(fx, k.hi), k.lo);
    fy = _mm256_max_epi32(_mm256_min_epi32(fy, k.hi), k.lo);
    const __m256i ix = _mm256_srai_epi32(fx, 16);
    const __m256i iy = _mm256_srai_epi32(fy, 16);
    auto hold = [&](__m256i v, __m256i last) __attribute__((target("avx2"))) {
        return _mm256_min_epi32(_mm256_max_epi32(v, zero), last);
    };
    const __m256i x0 = _mm256_slli_epi32(hold(ix, k.wlast), 2);
    const __m256i x1 = _mm256_slli_epi32(hold(_mm256_add_epi32(ix, one), k.wlast), 2);
    const __m256i y0 = _mm256_mullo_epi32(hold(iy, k.hlast), k.stride);
    const __m256i y1 = _mm256_mullo_epi32(hold(_mm256_add_epi32(iy, one), k.hlast), k.stride);
    const auto* base = reinterpret_cast<const int*>(src.data);
    const __m256i tl = _mm256_i32gather_epi32(base, _mm256_add_epi32(y0, x0), 1);
    const __m256i tr = _mm256_i32gather_epi32(base, _mm256_add_epi32(y0, x1), 1);
    const __m256i bl = _mm256_i32gather_epi32(base, _mm256_add_epi32(y1, x0), 1);
    const __m256i br = _mm256_i32gather_epi32(base, _mm256_add_epi32(y1, x1), 1);
    // Byte unpacks within each half pair pixels 0, 1 (4, 5) and 2, 3 (6, 7).
    bilinear8_weigh(fx, fy, _mm256_unpacklo_epi8(tl, tr), _mm256_unpackhi_epi8(tl, tr),
                    _mm256_unpacklo_epi8(bl, br), _mm256_unpackhi_epi8(bl, br), a, b);
}

// Narrows [*lo_x, *hi_x] to the columns x where lo <= b + x s <= hi.
inline void columns_within(int64_t b, int64_t s, int64_t lo, int64_t hi, int64_t* lo_x,
                           int64_t* hi_x) {
    auto floor_div = [](int64_t p, int64_t q) {
        const int64_t d = p / q;
        return (p % q != 0 && ((p < 0) != (q < 0))) ? d - 1 : d;
    };
    auto ceil_div = [&](int64_t p, int64_t q) { return -floor_div(-p, q); };
    if (s == 0) {
        if (b < lo || b > hi) {
            *lo_x = 1;
            *hi_x = 0;
        }
        return;
    }
    if (s < 0) {
        s = -s;
        b = -b;
        std::swap(lo, hi);
        lo = -lo;
        hi = -hi;
    }
    *lo_x = std::max(*lo_x, ceil_div(lo - b, s));
    *hi_x = std::min(*hi_x, floor_div(hi - b, s));
}

// Walks a span of 8-bit bilinear samples eight columns at a time, handing
// each block's samples (as bilinear8_weigh gives them) to `use` with the
// block's first column and how many of its columns belong to the span (8,
// or fewer for the last). Blocks whose taps all lie inside the image take
// the paired loads; the others, near the image's edges, hold each tap to the
// image as the reference does. A span the 32-bit lanes cannot hold goes to
// `rest` (first column, count) whole.
template <typename Use, typename Rest>
__attribute__((target("avx2"), always_inline)) inline void bilinear8_span(const Source& src,
                                                                          const Row& row, int x0,
                                                                          int n, Use use,
                                                                          Rest rest) {
    if (n <= 0) {
        return;
    }
    constexpr int64_t kSafeStep = int64_t{1} << 26;
    constexpr int64_t kSafe = int64_t{1} << 30;
    // Coordinates are computed for whole blocks, up to 7 columns past the
    // span; every one lies between the first and last block's ends, so the
    // running sums stay in 32 bits when those do.
    const int64_t last = x0 + (int64_t{n} + 7) / 8 * 8 - 1;
    const int64_t ax = row.bx + x0 * row.sx;
    const int64_t ay = row.by + x0 * row.sy;
    const int64_t bx = row.bx + last * row.sx;
    const int64_t by = row.by + last * row.sy;
    if (!fits_lanes(src) || row.sx < -kSafeStep || row.sx > kSafeStep || row.sy < -kSafeStep ||
        row.sy > kSafeStep ||
        std::max({std::abs(ax), std::abs(ay), std::abs(bx), std::abs(by)}) >= kSafe) {
        rest(x0, n);
        return;
    }
    Bilinear8Lanes k;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    k.lane_sx = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(row.sx)));
    k.lane_sy = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(row.sy)));
    k.lo = _mm256_set1_epi32(-2 * 65536);
    k.hi = _mm256_set1_epi32(static_cast<int>(src.limit * 65536.0));
    k.wlast = _mm256_set1_epi32(src.width - 1);
    k.hlast = _mm256_set1_epi32(src.height - 1);
    k.stride = _mm256_set1_epi32(static_cast<int>(src.stride));
    k.ahead = row.ahead;
    // The columns whose taps all lie inside the image (0 <= i <= size - 2
    // along both axes) form one run, as the coordinates are linear.
    const int end = x0 + n;
    int64_t safe_lo = x0;
    int64_t safe_hi = end - 1;
    columns_within(row.bx, row.sx, 0, (int64_t{src.width - 1} << 16) - 1, &safe_lo, &safe_hi);
    columns_within(row.by, row.sy, 0, (int64_t{src.height - 1} << 16) - 1, &safe_lo, &safe_hi);
    __m256i fx = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(ax)), k.lane_sx);
    __m256i fy = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(ay)), k.lane_sy);
    const __m256i step_x = _mm256_set1_epi32(static_cast<int>(8 * row.sx));
    const __m256i step_y = _mm256_set1_epi32(static_cast<int>(8 * row.sy));
    for (int x = x0; x < end; x += 8) {
        __m256i a, b;
        if (x >= safe_lo && x + 7 <= safe_hi) {
            bilinear8_inside(src, k, fx, fy, &a, &b);
        } else {
            bilinear8_clamped(src, k, fx, fy, &a, &b);
        }
        use(x, a, b, std::min(8, end - x));
        fx = _mm256_add_epi32(fx, step_x);
        fy = _mm256_add_epi32(fy, step_y);
    }
}

__attribute__((target("avx2"))) void bilinear8_avx2(const Source& src, const Row& row, int x0,
                                                    int n, uint8_t* out) {
    bilinear8_span(
        src, row, x0, n,
        [&](int x, __m256i a, __m256i b, int m) __attribute__((target("avx2"))) {
            PixelLanes::store8(out + 4 * (x - x0), _mm256_packus_epi16(a, b), m);
        },
        [&](int x, int m) { bilinear8(src, row, x, m, out + 4 * (x - x0)); });
}

// Samples as bilinear8_avx2 and lays the samples over dst (8-bit colour and
// alpha) as they are made, so they never pass through memory.
__attribute__((target("avx2"))) void bilinear8_over_avx2(const Source& src, const Row& row, int x0,
                                                         int n, uint8_t* dst) {
    bilinear8_span(
        src, row, x0, n,
        [&](int x, __m256i a, __m256i b, int m) __attribute__((target("avx2"))) {
            fetch_target(dst + 4 * (x - x0), kTargetAhead);
            PixelLanes::over8_wide(a, b, dst + 4 * (x - x0), m);
        },
        [&](int x, int m) {
            uint8_t spill[32];
            for (int done = 0; done < m; done += 8) {
                const int part = std::min(8, m - done);
                bilinear8(src, row, x + done, part, spill);
                PixelRows::over_rgba8(spill, part, dst + 4 * (x + done - x0));
            }
        });
}

// (a (32768 - w) + b w + 16384) >> 15 on 32-bit lanes, as
// (a 2^15 + (b - a) w + 16384) >> 15: the same integer with one multiply.
// For samples and weights below 2^16 and 2^15 the sum stays within 31 bits.
__attribute__((target("avx2"), always_inline)) inline __m256i lerp15(__m256i a, __m256i b,
                                                                     __m256i w) {
    const __m256i sum =
        _mm256_add_epi32(_mm256_slli_epi32(a, 15), _mm256_mullo_epi32(_mm256_sub_epi32(b, a), w));
    return _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(16384)), 15);
}

// What the 16-bit bilinear blocks share along one row.
struct Bilinear16Lanes {
    __m256i lane_sx, lane_sy;  // 0 .. 7 steps along the row
    __m256i stride;
    std::ptrdiff_t ahead;  // Row::ahead
};

// Samples eight columns whose taps all lie inside the image into v[0 .. 3],
// two pixels per register on 32-bit lanes: [column 2k | column 2k + 1] in
// v[k], four channels each. Each pixel's two taps of a source row are
// adjacent, one 16-byte load.
__attribute__((target("avx2"), always_inline)) inline void bilinear16_inside(
    const Source& src, const Bilinear16Lanes& k, __m256i fx, __m256i fy, __m256i v[4]) {
    const __m256i ix = _mm256_srai_epi32(fx, 16);
    const __m256i iy = _mm256_srai_epi32(fy, 16);
    alignas(32) int32_t off[8];
    _mm256_store_si256(
        reinterpret_cast<__m256i*>(off),
        _mm256_add_epi32(_mm256_mullo_epi32(iy, k.stride), _mm256_slli_epi32(ix, 3)));
    const unsigned char* base = src.data;
    const std::ptrdiff_t step = src.stride;
    fetch_ahead<0, 2, 4, 6, 7>(base, off, k.ahead);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i mask15 = _mm256_set1_epi32(32767);
    const __m256i wx = _mm256_and_si256(_mm256_srli_epi32(fx, 1), mask15);
    const __m256i wy = _mm256_and_si256(_mm256_srli_epi32(fy, 1), mask15);
    for (int p = 0; p < 4; ++p) {
        const unsigned char* a = base + off[2 * p];
        const unsigned char* b = base + off[2 * p + 1];
        const __m256i top = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), 1);
        const __m256i bot = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + step))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + step)), 1);
        const __m256i pick = _mm256_setr_epi32(2 * p, 2 * p, 2 * p, 2 * p, 2 * p + 1, 2 * p + 1,
                                               2 * p + 1, 2 * p + 1);
        const __m256i w = _mm256_permutevar8x32_epi32(wx, pick);
        const __m256i h = _mm256_permutevar8x32_epi32(wy, pick);
        const __m256i t =
            lerp15(_mm256_unpacklo_epi16(top, zero), _mm256_unpackhi_epi16(top, zero), w);
        const __m256i u =
            lerp15(_mm256_unpacklo_epi16(bot, zero), _mm256_unpackhi_epi16(bot, zero), w);
        v[p] = lerp15(t, u, h);
    }
}

// Walks a span of 16-bit bilinear samples eight columns at a time, as
// bilinear8_span does: blocks whose taps all lie inside the image go to
// `use` (first column, samples as bilinear16_inside gives them), the others
// (near the image's edges, or a last block of fewer than eight) to `rest`
// (first column, count), as does a span the 32-bit lanes cannot hold.
template <typename Use, typename Rest>
__attribute__((target("avx2"), always_inline)) inline void bilinear16_span(const Source& src,
                                                                           const Row& row, int x0,
                                                                           int n, Use use,
                                                                           Rest rest) {
    if (n <= 0) {
        return;
    }
    constexpr int64_t kSafeStep = int64_t{1} << 26;
    constexpr int64_t kSafe = int64_t{1} << 30;
    const int64_t last = x0 + (int64_t{n} + 7) / 8 * 8 - 1;
    const int64_t ax = row.bx + x0 * row.sx;
    const int64_t ay = row.by + x0 * row.sy;
    const int64_t bx = row.bx + last * row.sx;
    const int64_t by = row.by + last * row.sy;
    if (!fits_lanes(src) || row.sx < -kSafeStep || row.sx > kSafeStep || row.sy < -kSafeStep ||
        row.sy > kSafeStep ||
        std::max({std::abs(ax), std::abs(ay), std::abs(bx), std::abs(by)}) >= kSafe) {
        rest(x0, n);
        return;
    }
    Bilinear16Lanes k;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    k.lane_sx = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(row.sx)));
    k.lane_sy = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(row.sy)));
    k.stride = _mm256_set1_epi32(static_cast<int>(src.stride));
    k.ahead = row.ahead;
    const int end = x0 + n;
    int64_t safe_lo = x0;
    int64_t safe_hi = end - 1;
    columns_within(row.bx, row.sx, 0, (int64_t{src.width - 1} << 16) - 1, &safe_lo, &safe_hi);
    columns_within(row.by, row.sy, 0, (int64_t{src.height - 1} << 16) - 1, &safe_lo, &safe_hi);
    __m256i fx = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(ax)), k.lane_sx);
    __m256i fy = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(ay)), k.lane_sy);
    const __m256i step_x = _mm256_set1_epi32(static_cast<int>(8 * row.sx));
    const __m256i step_y = _mm256_set1_epi32(static_cast<int>(8 * row.sy));
    for (int x = x0; x < end; x += 8) {
        if (x >= safe_lo && x + 7 <= safe_hi) {
            __m256i v[4];
            bilinear16_inside(src, k, fx, fy, v);
            use(x, v);
        } else {
            rest(x, std::min(8, end - x));
        }
        fx = _mm256_add_epi32(fx, step_x);
        fy = _mm256_add_epi32(fy, step_y);
    }
}

// [p0 | p1] and [p2 | p3] on 32-bit lanes to four pixels of 16-bit samples
// in order (the pack gives [p0 p2 | p1 p3]).
__attribute__((target("avx2"), always_inline)) inline __m256i pack16(__m256i a, __m256i b) {
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
}

__attribute__((target("avx2"))) void bilinear16_avx2(const Source& src, const Row& row, int x0,
                                                     int n, uint16_t* out) {
    bilinear16_span(
        src, row, x0, n,
        [&](int x, const __m256i* v) __attribute__((target("avx2"))) {
            auto* o = reinterpret_cast<__m256i*>(out + 4 * (x - x0));
            _mm256_storeu_si256(o, pack16(v[0], v[1]));
            _mm256_storeu_si256(o + 1, pack16(v[2], v[3]));
        },
        [&](int x, int m) { bilinear16(src, row, x, m, out + 4 * (x - x0)); });
}

// Samples as bilinear16_avx2 and lays the samples over dst (16-bit colour
// and alpha) as they are made, blending on the lanes they come in. Blocks of
// empty samples leave dst untouched.
__attribute__((target("avx2"))) void bilinear16_over_avx2(const Source& src, const Row& row, int x0,
                                                          int n, uint16_t* dst) {
    bilinear16_span(
        src, row, x0, n,
        [&](int x, const __m256i* v) __attribute__((target("avx2"))) {
            fetch_target(dst + 4 * (x - x0), kTargetAhead);
            const __m256i any =
                _mm256_or_si256(_mm256_or_si256(v[0], v[1]), _mm256_or_si256(v[2], v[3]));
            if (_mm256_testz_si256(any, any)) {
                return;
            }
            auto* d = reinterpret_cast<__m256i*>(dst + 4 * (x - x0));
            for (int half = 0; half < 2; ++half) {
                const __m256i under = _mm256_loadu_si256(d + half);
                const __m256i a = PixelLanes::over16_pair(
                    v[2 * half], _mm256_cvtepu16_epi32(_mm256_castsi256_si128(under)));
                const __m256i b = PixelLanes::over16_pair(
                    v[2 * half + 1], _mm256_cvtepu16_epi32(_mm256_extracti128_si256(under, 1)));
                _mm256_storeu_si256(d + half, pack16(a, b));
            }
        },
        [&](int x, int m) {
            uint16_t spill[32];
            bilinear16(src, row, x, m, spill);
            PixelRows::over_rgba16(spill, m, dst + 4 * (x - x0));
        });
}

// Bicubic, 8 bits, along a row that is a plain translation of the source
// (one source pixel per column, no change down the source): every column
// then has the same phases and weights, and four columns are worked at once
// on 32-bit lanes, [column 0 | column 2] and [column 1 | column 3], four
// channels each. Each source row's taps are weighed in pairs by multiply-add
// on 16-bit lanes, then rounded and weighted down the rows exactly as the
// reference does. The n columns from x0 must have all their taps inside the
// image.
__attribute__((target("avx2"))) void bicubic8_translated(const Source& src, const Row& row, int x0,
                                                         int n, uint8_t* out) {
    int64_t fx = 0;
    int64_t fy = 0;
    fixed_at(src, row, x0, &fx, &fy);
    const int16_t* wx = cubic_weights(static_cast<int>((fx >> 6) & 1023));
    const int16_t* wy = cubic_weights(static_cast<int>((fy >> 6) & 1023));
    // Two weights in the 16-bit halves of a 32-bit lane, for multiply-add.
    auto pair = [](int16_t a, int16_t b) {
        return static_cast<int>(static_cast<uint16_t>(a) |
                                (static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16));
    };
    const __m256i w01 = _mm256_set1_epi32(pair(wx[0], wx[1]));
    const __m256i w23 = _mm256_set1_epi32(pair(wx[2], wx[3]));
    const __m256i eight = _mm256_set1_epi32(8);
    const __m256i round = _mm256_set1_epi32(1 << 19);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi32(255);
    const std::ptrdiff_t step = src.stride;
    const unsigned char* first =
        src.data + (fy >> 16) * step - step + static_cast<std::ptrdiff_t>((fx >> 16) - 1) * 4;
    int i = 0;
    for (; i + 4 <= n; i += 4, out += 16) {
        __m256i acc_a = zero;  // columns 0 | 2
        __m256i acc_b = zero;  // columns 1 | 3
        for (int r = 0; r < 4; ++r) {
            const unsigned char* p = first + r * step + std::ptrdiff_t{i} * 4;
            auto taps = [&](int k) __attribute__((target("avx2"))) {
                return _mm256_cvtepu8_epi16(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * k)));
            };
            const __m256i t0 = taps(0), t1 = taps(1), t2 = taps(2), t3 = taps(3);
            __m256i ha = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(t0, t1), w01),
                                          _mm256_madd_epi16(_mm256_unpacklo_epi16(t2, t3), w23));
            __m256i hb = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(t0, t1), w01),
                                          _mm256_madd_epi16(_mm256_unpackhi_epi16(t2, t3), w23));
            ha = _mm256_srai_epi32(_mm256_add_epi32(ha, eight), 4);
            hb = _mm256_srai_epi32(_mm256_add_epi32(hb, eight), 4);
            const __m256i w = _mm256_set1_epi32(wy[r]);
            acc_a = _mm256_add_epi32(acc_a, _mm256_mullo_epi32(ha, w));
            acc_b = _mm256_add_epi32(acc_b, _mm256_mullo_epi32(hb, w));
        }
        auto finish = [&](__m256i acc) __attribute__((target("avx2"))) {
            const __m256i v = _mm256_srai_epi32(_mm256_add_epi32(acc, round), 20);
            const __m256i a =
                _mm256_min_epi32(_mm256_max_epi32(_mm256_shuffle_epi32(v, 0xFF), zero), full);
            return _mm256_min_epi32(_mm256_max_epi32(v, zero), a);
        };
        // [0 1 | 2 3] as 16-bit, then bytes.
        const __m256i words = _mm256_packs_epi32(finish(acc_a), finish(acc_b));
        const __m256i bytes = _mm256_packus_epi16(words, words);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 8), _mm256_extracti128_si256(bytes, 1));
    }
    if (i < n) {
        bicubic8(src, row, x0 + i, n - i, out);
    }
}

// Bicubic, 8 bits, one pixel at a time with two source rows per register.
// Per row the four taps of each channel are multiplied and summed by
// multiply-add on 16-bit lanes, the row sums rounded to 1/256 as in the
// reference, then weighted down the rows on 32-bit lanes. Pixels whose 4 x 4
// taps reach past the image go to the reference kernel.
__attribute__((target("avx2"))) void bicubic8_avx2(const Source& src, const Row& row, int x0, int n,
                                                   uint8_t* out) {
    const __m256i zero = _mm256_setzero_si256();
    // Four RGBA pixels to channel order: r0 r1 r2 r3 g0 .. a3, in each lane.
    const __m256i by_channel =
        _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9,
                         13, 2, 6, 10, 14, 3, 7, 11, 15);
    const __m128i round = _mm_set1_epi32(1 << 19);
    const __m256i pick01 = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256i pick23 = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    const std::ptrdiff_t step = src.stride;
    for (int i = 0; i < n; ++i, out += 4) {
        const int x = x0 + i;
        int64_t fx = 0;
        int64_t fy = 0;
        fixed_at(src, row, x, &fx, &fy);
        const int ix = static_cast<int>(fx >> 16);
        const int iy = static_cast<int>(fy >> 16);
        if (ix < 1 || iy < 1 || ix > src.width - 3 || iy > src.height - 3) {
            bicubic8(src, row, x, 1, out);
            continue;
        }
        if (row.sx == 65536 && row.sy == 0) {
            // From here on a translated row steps one source pixel a column
            // until its taps pass the image's right edge.
            const int run = std::min(n - i, src.width - 2 - ix);
            bicubic8_translated(src, row, x, run, out);
            i += run - 1;
            out += 4 * (run - 1);
            continue;
        }
        const int16_t* wx = cubic_weights(static_cast<int>((fx >> 6) & 1023));
        const int16_t* wy = cubic_weights(static_cast<int>((fy >> 6) & 1023));
        int64_t wx4;
        std::memcpy(&wx4, wx, 8);
        const __m256i wxv = _mm256_set1_epi64x(wx4);
        // The row weights as [w0 x 4 | w1 x 4] and [w2 x 4 | w3 x 4].
        const __m256i wy32 =
            _mm256_cvtepi16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(wy)));
        const __m256i wy01 = _mm256_permutevar8x32_epi32(wy32, pick01);
        const __m256i wy23 = _mm256_permutevar8x32_epi32(wy32, pick23);
        const unsigned char* p = src.data + (iy - 1) * step + std::ptrdiff_t{ix - 1} * 4;
        __m256i acc = zero;
        for (int r = 0; r < 4; r += 2) {
            const __m256i rows = _mm256_shuffle_epi8(
                _mm256_inserti128_si256(
                    _mm256_castsi128_si256(
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + r * step))),
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + (r + 1) * step)), 1),
                by_channel);
            const __m256i rg = _mm256_madd_epi16(_mm256_unpacklo_epi8(rows, zero), wxv);
            const __m256i ba = _mm256_madd_epi16(_mm256_unpackhi_epi8(rows, zero), wxv);
            // [r g b a] of row r in the low lane, of row r + 1 in the high.
            const __m256i h = _mm256_srai_epi32(
                _mm256_add_epi32(_mm256_hadd_epi32(rg, ba), _mm256_set1_epi32(8)), 4);
            acc = _mm256_add_epi32(acc, _mm256_mullo_epi32(h, r == 0 ? wy01 : wy23));
        }
        __m128i v = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
        v = _mm_srai_epi32(_mm_add_epi32(v, round), 20);
        // Alpha to [0, 255], colour to [0, alpha].
        const __m128i a = _mm_min_epi32(
            _mm_max_epi32(_mm_shuffle_epi32(v, 0xFF), _mm_setzero_si128()), _mm_set1_epi32(255));
        v = _mm_min_epi32(_mm_max_epi32(v, _mm_setzero_si128()), a);
        v = _mm_packus_epi16(_mm_packs_epi32(v, v), _mm_setzero_si128());
        const uint32_t px = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
        std::memcpy(out, &px, 4);
    }
}

// Bicubic, 16 bits, one pixel at a time on 32-bit lanes: each row's four
// taps as [tap 0 | tap 1] and [tap 2 | tap 3], weighted and folded to one
// [r g b a], rounded to whole units as in the reference, then weighted down
// the rows. Pixels whose taps reach past the image go to the reference.
__attribute__((target("avx2"))) void bicubic16_avx2(const Source& src, const Row& row, int x0,
                                                    int n, uint16_t* out) {
    const __m256i pick01 = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256i pick23 = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    const __m128i half = _mm_set1_epi32(2048);
    const std::ptrdiff_t step = src.stride;
    for (int i = 0; i < n; ++i, out += 4) {
        const int x = x0 + i;
        int64_t fx = 0;
        int64_t fy = 0;
        fixed_at(src, row, x, &fx, &fy);
        const int ix = static_cast<int>(fx >> 16);
        const int iy = static_cast<int>(fy >> 16);
        if (ix < 1 || iy < 1 || ix > src.width - 3 || iy > src.height - 3) {
            bicubic16(src, row, x, 1, out);
            continue;
        }
        const int16_t* wx = cubic_weights(static_cast<int>((fx >> 6) & 1023));
        const int16_t* wy = cubic_weights(static_cast<int>((fy >> 6) & 1023));
        const __m256i wx32 =
            _mm256_cvtepi16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(wx)));
        const __m256i wx01 = _mm256_permutevar8x32_epi32(wx32, pick01);
        const __m256i wx23 = _mm256_permutevar8x32_epi32(wx32, pick23);
        const unsigned char* p = src.data + (iy - 1) * step + std::ptrdiff_t{ix - 1} * 8;
        __m128i acc = _mm_setzero_si128();
        for (int r = 0; r < 4; ++r) {
            const __m256i taps = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + r * step));
            const __m256i s = _mm256_add_epi32(
                _mm256_mullo_epi32(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(taps)), wx01),
                _mm256_mullo_epi32(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(taps, 1)), wx23));
            __m128i h = _mm_add_epi32(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1));
            h = _mm_srai_epi32(_mm_add_epi32(h, half), 12);
            acc = _mm_add_epi32(acc, _mm_mullo_epi32(h, _mm_set1_epi32(wy[r])));
        }
        __m128i v = _mm_srai_epi32(_mm_add_epi32(acc, half), 12);
        const __m128i a = _mm_min_epi32(
            _mm_max_epi32(_mm_shuffle_epi32(v, 0xFF), _mm_setzero_si128()), _mm_set1_epi32(65535));
        v = _mm_min_epi32(_mm_max_epi32(v, _mm_setzero_si128()), a);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi32(v, v));
    }
}

// The AVX-512 forms of the bilinear spans: sixteen columns a block, with the
// very arithmetic of the AVX2 forms above on registers of four 128-bit
// lanes (every byte shuffle and unpack works within a lane, so each lane
// holds what one AVX2 half holds), and masked loads and stores for a span's
// last block. The 128- and 256-bit steps that assemble the taps take the
// AVX-512 encodings too (VL), which reach all 32 registers: with only 16,
// the sixteen tap addresses and halves spill to the stack.
#define WIDE_TARGET "avx2,avx512f,avx512bw,avx512vl"
// GCC 12 takes the deliberately undefined first operand inside its own
// AVX-512 shift intrinsics for an uninitialised variable.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// A 128-bit pattern repeated over the four lanes.
__attribute__((target(WIDE_TARGET), always_inline)) inline __m512i every_lane(__m128i x) {
    return _mm512_broadcast_i32x4(x);
}

__attribute__((target(WIDE_TARGET), always_inline)) inline __m512i lanes4(__m128i l0, __m128i l1,
                                                                          __m128i l2, __m128i l3) {
    return _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_set_m128i(l1, l0)),
                              _mm256_set_m128i(l3, l2), 1);
}

// The first m (0 .. 16) pixels of a block.
inline __mmask16 first_of16(int m) {
    return static_cast<__mmask16>((1u << m) - 1u);
}

__attribute__((target(WIDE_TARGET), always_inline)) inline __m512i lerp_pairs_wide(
    __m512i pairs, __m512i weights) {
    const __m512i a128 = _mm512_slli_epi16(_mm512_and_si512(pairs, _mm512_set1_epi16(255)), 7);
    return _mm512_add_epi16(a128, _mm512_maddubs_epi16(pairs, weights));
}

__attribute__((target(WIDE_TARGET), always_inline)) inline __m512i lerp_rows_wide(__m512i t,
                                                                                  __m512i b,
                                                                                  __m512i w8) {
    const __m512i m = _mm512_mulhrs_epi16(_mm512_sub_epi16(b, t), w8);
    return _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(t, m), _mm512_set1_epi16(64)), 7);
}

struct Bilinear8Wide {
    __m512i lane_sx, lane_sy;  // 0 .. 15 steps along the row
    __m512i lo, hi;
    __m512i wlast, hlast;
    __m512i stride;
    std::ptrdiff_t ahead;
};

// As bilinear8_weigh, for sixteen pixels: columns [0 1 | 4 5 | 8 9 | 12 13]
// in the *_a registers, [2 3 | 6 7 | 10 11 | 14 15] in the *_b ones.
__attribute__((target(WIDE_TARGET), always_inline)) inline void bilinear8_weigh_wide(
    __m512i fx, __m512i fy, __m512i top_a, __m512i top_b, __m512i bot_a, __m512i bot_b, __m512i* a,
    __m512i* b) {
    const __m512i wx = _mm512_srli_epi16(fx, 9);
    const __m512i wy = _mm512_srli_epi16(fy, 9);
    const __m512i spread_a =
        every_lane(_mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4));
    const __m512i spread_b =
        every_lane(_mm_setr_epi8(8, 8, 8, 8, 8, 8, 8, 8, 12, 12, 12, 12, 12, 12, 12, 12));
    const __m512i high_a =
        every_lane(_mm_setr_epi8(-1, 0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4));
    const __m512i high_b =
        every_lane(_mm_setr_epi8(-1, 8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12));
    // (-w, w) byte pairs: the first byte of every pair negated.
    const __mmask64 firsts = 0x5555555555555555ull;
    const __m512i zero = _mm512_setzero_si512();
    const __m512i sa = _mm512_shuffle_epi8(wx, spread_a);
    const __m512i sb = _mm512_shuffle_epi8(wx, spread_b);
    const __m512i wx_a = _mm512_mask_sub_epi8(sa, firsts, zero, sa);
    const __m512i wx_b = _mm512_mask_sub_epi8(sb, firsts, zero, sb);
    const __m512i wy_a = _mm512_shuffle_epi8(wy, high_a);
    const __m512i wy_b = _mm512_shuffle_epi8(wy, high_b);
    *a = lerp_rows_wide(lerp_pairs_wide(top_a, wx_a), lerp_pairs_wide(bot_a, wx_a), wy_a);
    *b = lerp_rows_wide(lerp_pairs_wide(top_b, wx_b), lerp_pairs_wide(bot_b, wx_b), wy_b);
}

__attribute__((target(WIDE_TARGET), always_inline)) inline void bilinear8_inside_wide(
    const Source& src, const Bilinear8Wide& k, __m512i fx, __m512i fy, __m512i* a, __m512i* b) {
    const __m512i ix = _mm512_srai_epi32(fx, 16);
    const __m512i iy = _mm512_srai_epi32(fy, 16);
    alignas(64) int32_t off[16];
    _mm512_store_si512(
        off, _mm512_add_epi32(_mm512_mullo_epi32(iy, k.stride), _mm512_slli_epi32(ix, 2)));
    const unsigned char* base = src.data;
    const std::ptrdiff_t step = src.stride;
    fetch_ahead<0, 4, 8, 12, 15>(base, off, k.ahead);
    const __m512i interleave =
        every_lane(_mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15));
    auto pairs = [&](int first, std::ptrdiff_t down) __attribute__((target(WIDE_TARGET))) {
        auto two = [&](int i) __attribute__((target(WIDE_TARGET))) {
            return load_pairs(base + off[i] + down, base + off[i + 1] + down);
        };
        return _mm512_shuffle_epi8(
            lanes4(two(first), two(first + 4), two(first + 8), two(first + 12)), interleave);
    };
    bilinear8_weigh_wide(fx, fy, pairs(0, 0), pairs(2, 0), pairs(0, step), pairs(2, step), a, b);
}

__attribute__((target(WIDE_TARGET), always_inline)) inline void bilinear8_clamped_wide(
    const Source& src, const Bilinear8Wide& k, __m512i fx, __m512i fy, __m512i* a, __m512i* b) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i one = _mm512_set1_epi32(1);
    fx = _mm512_max_epi32(_mm512_min_epi32(fx, k.hi), k.lo);
    fy = _mm512_max_epi32(_mm512_min_epi32(fy, k.hi), k.lo);
    const __m512i ix = _mm512_srai_epi32(fx, 16);
    const __m512i iy = _mm512_srai_epi32(fy, 16);
    auto hold = [&](__m512i v, __m512i last) __attribute__((target(WIDE_TARGET))) {
        return _mm512_min_epi32(_mm512_max_epi32(v, zero), last);
    };
    const __m512i x0 = _mm512_slli_epi32(hold(ix, k.wlast), 2);
    const __m512i x1 = _mm512_slli_epi32(hold(_mm512_add_epi32(ix, one), k.wlast), 2);
    const __m512i y0 = _mm512_mullo_epi32(hold(iy, k.hlast), k.stride);
    const __m512i y1 = _mm512_mullo_epi32(hold(_mm512_add_epi32(iy, one), k.hlast), k.stride);
    const void* base = src.data;
    const __m512i tl = _mm512_i32gather_epi32(_mm512_add_epi32(y0, x0), base, 1);
    const __m512i tr = _mm512_i32gather_epi32(_mm512_add_epi32(y0, x1), base, 1);
    const __m512i bl = _mm512_i32gather_epi32(_mm512_add_epi32(y1, x0), base, 1);
    const __m512i br = _mm512_i32gather_epi32(_mm512_add_epi32(y1, x1), base, 1);
    bilinear8_weigh_wide(fx, fy, _mm512_unpacklo_epi8(tl, tr), _mm512_unpackhi_epi8(tl, tr),
                         _mm512_unpacklo_epi8(bl, br), _mm512_unpackhi_epi8(bl, br), a, b);
}

// True when the coordinates of every block of `block` columns covering the
// span fit the 32-bit lanes (as bilinear8_span asks).
inline bool span_fits_lanes(const Source& src, const Row& row, int x0, int n, int block) {
    constexpr int64_t kSafeStep = int64_t{1} << 26;
    constexpr int64_t kSafe = int64_t{1} << 30;
    const int64_t last = x0 + (int64_t{n} + block - 1) / block * block - 1;
    const int64_t ax = row.bx + x0 * row.sx;
    const int64_t ay = row.by + x0 * row.sy;
    const int64_t bx = row.bx + last * row.sx;
    const int64_t by = row.by + last * row.sy;
    return fits_lanes(src) && row.sx >= -kSafeStep && row.sx <= kSafeStep && row.sy >= -kSafeStep &&
           row.sy <= kSafeStep &&
           std::max({std::abs(ax), std::abs(ay), std::abs(bx), std::abs(by)}) < kSafe;
}

// As bilinear8_span, sixteen columns a block.
template <typename Use, typename Rest>
__attribute__((target(WIDE_TARGET), always_inline)) inline void bilinear8_span_wide(
    const Source& src, const Row& row, int x0, int n, Use use, Rest rest) {
    if (n <= 0) {
        return;
    }
    if (!span_fits_lanes(src, row, x0, n, 16)) {
        rest(x0, n);
        return;
    }
    Bilinear8Wide k;
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    k.lane_sx = _mm512_mullo_epi32(lane, _mm512_set1_epi32(static_cast<int>(row.sx)));
    k.lane_sy = _mm512_mullo_epi32(lane, _mm512_set1_epi32(static_cast<int>(row.sy)));
    k.lo = _mm512_set1_epi32(-2 * 65536);
    k.hi = _mm512_set1_epi32(static_cast<int>(src.limit * 65536.0));
    k.wlast = _mm512_set1_epi32(src.width - 1);
    k.hlast = _mm512_set1_epi32(src.height - 1);
    k.stride = _mm512_set1_epi32(static_cast<int>(src.stride));
    k.ahead = row.ahead;
    const int end = x0 + n;
    int64_t safe_lo = x0;
    int64_t safe_hi = end - 1;
    columns_within(row.bx, row.sx, 0, (int64_t{src.width - 1} << 16) - 1, &safe_lo, &safe_hi);
    columns_within(row.by, row.sy, 0, (int64_t{src.height - 1} << 16) - 1, &safe_lo, &safe_hi);
    const int64_t ax = row.bx + x0 * row.sx;
    const int64_t ay = row.by + x0 * row.sy;
    __m512i fx = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(ax)), k.lane_sx);
    __m512i fy = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(ay)), k.lane_sy);
    const __m512i step_x = _mm512_set1_epi32(static_cast<int>(16 * row.sx));
    const __m512i step_y = _mm512_set1_epi32(static_cast<int>(16 * row.sy));
    for (int x = x0; x < end; x += 16) {
        __m512i a, b;
        if (x >= safe_lo && x + 15 <= safe_hi) {
            bilinear8_inside_wide(src, k, fx, fy, &a, &b);
        } else {
            bilinear8_clamped_wide(src, k, fx, fy, &a, &b);
        }
        use(x, a, b, std::min(16, end - x));
        fx = _mm512_add_epi32(fx, step_x);
        fy = _mm512_add_epi32(fy, step_y);
    }
}

__attribute__((target(WIDE_TARGET))) void bilinear8_avx512(const Source& src, const Row& row,
                                                           int x0, int n, uint8_t* out) {
    bilinear8_span_wide(
        src, row, x0, n,
        [&](int x, __m512i a, __m512i b, int m) __attribute__((target(WIDE_TARGET))) {
            const __m512i r = _mm512_packus_epi16(a, b);
            if (m == 16) {
                _mm512_storeu_si512(out + 4 * (x - x0), r);
            } else {
                _mm512_mask_storeu_epi32(out + 4 * (x - x0), first_of16(m), r);
            }
        },
        [&](int x, int m) { bilinear8(src, row, x, m, out + 4 * (x - x0)); });
}

// div255_16 on 32 lanes.
__attribute__((target(WIDE_TARGET), always_inline)) inline __m512i div255_wide(__m512i x) {
    return _mm512_mulhi_epu16(_mm512_add_epi16(x, _mm512_set1_epi16(128)), _mm512_set1_epi16(257));
}

// As over8_wide, sixteen pixels.
__attribute__((target(WIDE_TARGET), always_inline)) inline void over8_wide16(__m512i a, __m512i b,
                                                                             unsigned char* dst,
                                                                             int m) {
    const __m512i either = _mm512_or_si512(a, b);
    if (_mm512_test_epi64_mask(either, either) == 0) {
        return;
    }
    const __mmask16 mask = first_of16(m);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i full = _mm512_set1_epi16(255);
    const __m512i alpha =
        every_lane(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    // Whole blocks load and store plainly: masked stores are slow on some
    // processors.
    const __m512i d = m == 16 ? _mm512_loadu_si512(dst) : _mm512_maskz_loadu_epi32(mask, dst);
    const __m512i da = _mm512_unpacklo_epi8(d, zero);
    const __m512i db = _mm512_unpackhi_epi8(d, zero);
    const __m512i ia = _mm512_sub_epi16(full, _mm512_shuffle_epi8(a, alpha));
    const __m512i ib = _mm512_sub_epi16(full, _mm512_shuffle_epi8(b, alpha));
    const __m512i ra = _mm512_add_epi16(a, div255_wide(_mm512_mullo_epi16(da, ia)));
    const __m512i rb = _mm512_add_epi16(b, div255_wide(_mm512_mullo_epi16(db, ib)));
    const __m512i r = _mm512_packus_epi16(ra, rb);
    if (m == 16) {
        _mm512_storeu_si512(dst, r);
    } else {
        _mm512_mask_storeu_epi32(dst, mask, r);
    }
}

__attribute__((target(WIDE_TARGET))) void bilinear8_over_avx512(const Source& src, const Row& row,
                                                                int x0, int n, uint8_t* dst) {
    bilinear8_span_wide(
        src, row, x0, n,
        [&](int x, __m512i a, __m512i b, int m) __attribute__((target(WIDE_TARGET))) {
            fetch_target(dst + 4 * (x - x0), kTargetAhead);
            over8_wide16(a, b, dst + 4 * (x - x0), m);
        },
        [&](int x, int m) { bilinear8_over_avx2(src, row, x, m, dst + 4 * (x - x0)); });
}

__attribute__((target(WIDE_TARGET), always_inline)) inline __m512i lerp15_wide(__m512i a, __m512i b,
                                                                               __m512i w) {
    const __m512i sum =
        _mm512_add_epi32(_mm512_slli_epi32(a, 15), _mm512_mullo_epi32(_mm512_sub_epi32(b, a), w));
    return _mm512_srli_epi32(_mm512_add_epi32(sum, _mm512_set1_epi32(16384)), 15);
}

// Sixteen columns whose taps all lie inside the image, four pixels per
// register on 32-bit lanes (four channels each): columns [0 2 4 6] in v[0],
// [1 3 5 7] in v[1], [8 10 12 14] in v[2] and [9 11 13 15] in v[3], the
// order in which a word pack of v[0], v[1] (v[2], v[3]) lays them out.
__attribute__((target(WIDE_TARGET), always_inline)) inline void bilinear16_inside_wide(
    const Source& src, __m512i stride, std::ptrdiff_t ahead, __m512i fx, __m512i fy, __m512i v[4]) {
    const __m512i ix = _mm512_srai_epi32(fx, 16);
    const __m512i iy = _mm512_srai_epi32(fy, 16);
    alignas(64) int32_t off[16];
    _mm512_store_si512(off,
                       _mm512_add_epi32(_mm512_mullo_epi32(iy, stride), _mm512_slli_epi32(ix, 3)));
    const unsigned char* base = src.data;
    const std::ptrdiff_t step = src.stride;
    fetch_ahead<0, 2, 4, 6, 8, 10, 12, 14, 15>(base, off, ahead);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i mask15 = _mm512_set1_epi32(32767);
    const __m512i wx = _mm512_and_si512(_mm512_srli_epi32(fx, 1), mask15);
    const __m512i wy = _mm512_and_si512(_mm512_srli_epi32(fy, 1), mask15);
    for (int q = 0; q < 4; ++q) {
        const int first = 8 * (q / 2) + q % 2;
        auto taps = [&](std::ptrdiff_t down) __attribute__((target(WIDE_TARGET))) {
            auto one = [&](int i) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + off[i] + down));
            };
            return lanes4(one(first), one(first + 2), one(first + 4), one(first + 6));
        };
        const __m512i top = taps(0);
        const __m512i bot = taps(step);
        const __m512i pick = _mm512_setr_epi32(
            first, first, first, first, first + 2, first + 2, first + 2, first + 2, first + 4,
            first + 4, first + 4, first + 4, first + 6, first + 6, first + 6, first + 6);
        const __m512i w = _mm512_permutexvar_epi32(pick, wx);
        const __m512i h = _mm512_permutexvar_epi32(pick, wy);
        const __m512i t =
            lerp15_wide(_mm512_unpacklo_epi16(top, zero), _mm512_unpackhi_epi16(top, zero), w);
        const __m512i u =
            lerp15_wide(_mm512_unpacklo_epi16(bot, zero), _mm512_unpackhi_epi16(bot, zero), w);
        v[q] = lerp15_wide(t, u, h);
    }
}

// As bilinear16_span, sixteen columns a block; what is left of a span past
// its last whole block of sixteen, and the blocks near the image's edges,
// go to `rest` (first column, count).
template <typename Use, typename Rest>
__attribute__((target(WIDE_TARGET), always_inline)) inline void bilinear16_span_wide(
    const Source& src, const Row& row, int x0, int n, Use use, Rest rest) {
    if (n <= 0) {
        return;
    }
    if (!span_fits_lanes(src, row, x0, n, 16)) {
        rest(x0, n);
        return;
    }
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i lane_sx = _mm512_mullo_epi32(lane, _mm512_set1_epi32(static_cast<int>(row.sx)));
    const __m512i lane_sy = _mm512_mullo_epi32(lane, _mm512_set1_epi32(static_cast<int>(row.sy)));
    const __m512i stride = _mm512_set1_epi32(static_cast<int>(src.stride));
    const int end = x0 + n;
    int64_t safe_lo = x0;
    int64_t safe_hi = end - 1;
    columns_within(row.bx, row.sx, 0, (int64_t{src.width - 1} << 16) - 1, &safe_lo, &safe_hi);
    columns_within(row.by, row.sy, 0, (int64_t{src.height - 1} << 16) - 1, &safe_lo, &safe_hi);
    const int64_t ax = row.bx + x0 * row.sx;
    const int64_t ay = row.by + x0 * row.sy;
    __m512i fx = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(ax)), lane_sx);
    __m512i fy = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(ay)), lane_sy);
    const __m512i step_x = _mm512_set1_epi32(static_cast<int>(16 * row.sx));
    const __m512i step_y = _mm512_set1_epi32(static_cast<int>(16 * row.sy));
    // Runs of columns for `rest` are gathered, so that it sees each run
    // whole rather than a block at a time.
    int pending = x0;
    int x = x0;
    for (; x + 16 <= end; x += 16) {
        if (x >= safe_lo && x + 15 <= safe_hi) {
            if (pending < x) {
                rest(pending, x - pending);
            }
            __m512i v[4];
            bilinear16_inside_wide(src, stride, row.ahead, fx, fy, v);
            use(x, v);
            pending = x + 16;
        }
        fx = _mm512_add_epi32(fx, step_x);
        fy = _mm512_add_epi32(fy, step_y);
    }
    if (pending < end) {
        rest(pending, end - pending);
    }
}

__attribute__((target(WIDE_TARGET))) void bilinear16_avx512(const Source& src, const Row& row,
                                                            int x0, int n, uint16_t* out) {
    bilinear16_span_wide(
        src, row, x0, n,
        [&](int x, const __m512i* v) __attribute__((target(WIDE_TARGET))) {
            uint16_t* o = out + 4 * (x - x0);
            _mm512_storeu_si512(o, _mm512_packus_epi32(v[0], v[1]));
            _mm512_storeu_si512(o + 32, _mm512_packus_epi32(v[2], v[3]));
        },
        [&](int x, int m) { bilinear16_avx2(src, row, x, m, out + 4 * (x - x0)); });
}

// The 16-bit "over" of four pixels on 32-bit lanes, as over16_pair.
__attribute__((target(WIDE_TARGET), always_inline)) inline __m512i over16_quad(__m512i s,
                                                                               __m512i d) {
    const __m512i max16 = _mm512_set1_epi32(65535);
    const __m512i inv = _mm512_sub_epi32(max16, _mm512_shuffle_epi32(s, _MM_PERM_DDDD));
    __m512i x = _mm512_add_epi32(_mm512_mullo_epi32(d, inv), _mm512_set1_epi32(32768));
    x = _mm512_srli_epi32(_mm512_add_epi32(x, _mm512_srli_epi32(x, 16)), 16);
    return _mm512_min_epu32(_mm512_add_epi32(s, x), max16);
}

__attribute__((target(WIDE_TARGET))) void bilinear16_over_avx512(const Source& src, const Row& row,
                                                                 int x0, int n, uint16_t* dst) {
    bilinear16_span_wide(
        src, row, x0, n,
        [&](int x, const __m512i* v) __attribute__((target(WIDE_TARGET))) {
            fetch_target(dst + 4 * (x - x0), kTargetAhead);
            fetch_target(dst + 4 * (x - x0), kTargetAhead + 64);
            const __m512i any =
                _mm512_or_si512(_mm512_or_si512(v[0], v[1]), _mm512_or_si512(v[2], v[3]));
            if (_mm512_test_epi64_mask(any, any) == 0) {
                return;
            }
            const __m512i zero = _mm512_setzero_si512();
            uint16_t* d = dst + 4 * (x - x0);
            for (int half = 0; half < 2; ++half) {
                const __m512i under = _mm512_loadu_si512(d + 32 * half);
                const __m512i a = over16_quad(v[2 * half], _mm512_unpacklo_epi16(under, zero));
                const __m512i b = over16_quad(v[2 * half + 1], _mm512_unpackhi_epi16(under, zero));
                _mm512_storeu_si512(d + 32 * half, _mm512_packus_epi32(a, b));
            }
        },
        [&](int x, int m) { bilinear16_over_avx2(src, row, x, m, dst + 4 * (x - x0)); });
}

#pragma GCC diagnostic pop

bool has_avx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

bool has_avx512() {
    static const bool yes = has_avx2() && __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl");
    return yes;
}

std::atomic<int> g_vector_bits_cap{k_preferred_vector_bits};

}  // namespace

int inq_machine_vector_bits() {
    return has_avx512() ? 512 : (has_avx2() ? 256 : 0);
}
void limit_vector_bits(int bits) {
    g_vector_bits_cap.store(bits, std::memory_order_relaxed);
}
int inq_vector_bits() {
    const int cap = g_vector_bits_cap.load(std::memory_order_relaxed);
    return cap < 0 ? inq_machine_vector_bits() : std::min(cap, inq_machine_vector_bits());
}
int kernel_vector_bits(int preferred) {
    const int cap = g_vector_bits_cap.load(std::memory_order_relaxed);
    return std::min(cap < 0 ? preferred : cap, inq_machine_vector_bits());
}

Kernel8 vector_bilinear8() {
    const int bits = kernel_vector_bits(k_sampling_vector_bits);
    return bits >= 512 ? bilinear8_avx512 : (bits >= 256 ? bilinear8_avx2 : nullptr);
}
Kernel16 vector_bilinear16() {
    const int bits = kernel_vector_bits(k_sampling_vector_bits);
    return bits >= 512 ? bilinear16_avx512 : (bits >= 256 ? bilinear16_avx2 : nullptr);
}
KernelOver8 vector_bilinear8_over() {
    const int bits = kernel_vector_bits(k_sampling_vector_bits);
    return bits >= 512 ? bilinear8_over_avx512 : (bits >= 256 ? bilinear8_over_avx2 : nullptr);
}
KernelOver16 vector_bilinear16_over() {
    const int bits = kernel_vector_bits(k_sampling_vector_bits);
    return bits >= 512 ? bilinear16_over_avx512 : (bits >= 256 ? bilinear16_over_avx2 : nullptr);
}
Kernel8 vector_bicubic8() {
    return inq_vector_bits() >= 256 ? bicubic8_avx2 : nullptr;
}
Kernel16 vector_bicubic16() {
    return inq_vector_bits() >= 256 ? bicubic16_avx2 : nullptr;
}

}  // namespace AffineKernels

#else

namespace AffineKernels {

int inq_machine_vector_bits() {
    return 0;
}
void limit_vector_bits(int) {}
int inq_vector_bits() {
    return 0;
}
int kernel_vector_bits(int) {
    return 0;
}

Kernel8 vector_bilinear8() {
    return nullptr;
}
Kernel16 vector_bilinear16() {
    return nullptr;
}
KernelOver8 vector_bilinear8_over() {
    return nullptr;
}
KernelOver16 vector_bilinear16_over() {
    return nullptr;
}
Kernel8 vector_bicubic8() {
    return nullptr;
}
Kernel16 vector_bicubic16() {
    return nullptr;
}

}  // namespace AffineKernels

#endif

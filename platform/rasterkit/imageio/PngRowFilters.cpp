#include "platform/rasterkit/imageio/PngRowFilters.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define CELVAN_PAETH_FOUR 1
#endif

namespace {

// The predictor of the Paeth filter: of left, above and above left, the
// one nearest to left + above - above left, ties going in that order.
inline int paeth(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) {
        return a;
    }
    return pb <= pc ? b : c;
}

void unpaeth_bytes(const std::uint8_t* in, std::uint8_t* row, const std::uint8_t* prior,
                   std::size_t bytes, std::size_t bpp) {
    for (std::size_t i = 0; i < bytes; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int c = i >= bpp ? prior[i - bpp] : 0;
        row[i] = static_cast<std::uint8_t>(in[i] + paeth(a, prior[i], c));
    }
}

#if defined(__SSE2__)
// A pixel of Bpp bytes as 16-bit lanes, and back.
template <int Bpp>
inline __m128i load_pixel(const std::uint8_t* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, Bpp);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), _mm_setzero_si128());
}

template <int Bpp>
inline void store_pixel(std::uint8_t* p, __m128i v) {
    const std::uint32_t out = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    std::memcpy(p, &out, Bpp);
}

inline __m128i abs16(__m128i v) {
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

// Paeth over pixels of 3 or 4 bytes, all channels of a pixel at once. Only
// the left pixel carries from one to the next: what depends on the rows
// above alone is worked out beside it.
template <int Bpp>
void unpaeth_pixels(const std::uint8_t* in, std::uint8_t* row, const std::uint8_t* prior,
                    std::size_t bytes) {
    const __m128i low = _mm_set1_epi16(0xff);
    __m128i a = _mm_setzero_si128();
    __m128i c = _mm_setzero_si128();
    for (std::size_t i = 0; i < bytes; i += Bpp) {
        const __m128i b = load_pixel<Bpp>(prior + i);
        const __m128i x = load_pixel<Bpp>(in + i);
        const __m128i b_c = _mm_sub_epi16(b, c);
        const __m128i pa = abs16(b_c);
        const __m128i a_c = _mm_sub_epi16(a, c);
        const __m128i pb = abs16(a_c);
        const __m128i pc = abs16(_mm_add_epi16(a_c, b_c));
        // a where pa is least, else b where pb is no more than pc, else c.
        const __m128i not_a = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
        const __m128i c_over_b = _mm_and_si128(not_a, _mm_cmpgt_epi16(pb, pc));
        const __m128i b_or_c =
            _mm_or_si128(_mm_andnot_si128(c_over_b, b), _mm_and_si128(c_over_b, c));
        const __m128i pred = _mm_or_si128(_mm_andnot_si128(not_a, a), _mm_and_si128(not_a, b_or_c));
        a = _mm_and_si128(_mm_add_epi16(x, pred), low);
        store_pixel<Bpp>(row + i, a);
        c = b;
    }
}

// The Paeth predictor of each lane's a, b and c.
inline __m128i paeth_lanes(__m128i a, __m128i b, __m128i c) {
    const __m128i b_c = _mm_sub_epi16(b, c);
    const __m128i a_c = _mm_sub_epi16(a, c);
    const __m128i pa = abs16(b_c);
    const __m128i pb = abs16(a_c);
    const __m128i pc = abs16(_mm_add_epi16(a_c, b_c));
    const __m128i not_a = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    const __m128i c_over_b = _mm_and_si128(not_a, _mm_cmpgt_epi16(pb, pc));
    const __m128i b_or_c = _mm_or_si128(_mm_andnot_si128(c_over_b, b), _mm_and_si128(c_over_b, c));
    return _mm_or_si128(_mm_andnot_si128(not_a, a), _mm_and_si128(not_a, b_or_c));
}

// Two rows in one pass: the low half of each vector is the first row at
// pixel x, the high half the second row at pixel x - 1, whose row above
// (the first row) is then decoded up to pixel x - 1.
template <int Bpp>
void unpaeth_pair(const std::uint8_t* in0, const std::uint8_t* in1, std::uint8_t* row0,
                  std::uint8_t* row1, const std::uint8_t* prior, std::size_t bytes) {
    const __m128i low = _mm_set1_epi16(0xff);
    const std::size_t n = bytes / Bpp;
    // The first row's first pixel: above left and left are nothing.
    __m128i up_left = load_pixel<Bpp>(prior);
    __m128i r = _mm_and_si128(_mm_add_epi16(load_pixel<Bpp>(in0), up_left), low);
    store_pixel<Bpp>(row0, r);
    // r: the first row at x - 1 (low), the second at x - 2 (high; nothing
    // yet). first_before: the first row at x - 2 (nothing yet).
    __m128i first_before = _mm_setzero_si128();
    for (std::size_t x = 1; x < n; ++x) {
        const __m128i up = load_pixel<Bpp>(prior + x * Bpp);
        const __m128i a = r;
        const __m128i b = _mm_unpacklo_epi64(up, r);
        const __m128i c = _mm_unpacklo_epi64(up_left, first_before);
        const __m128i in =
            _mm_unpacklo_epi64(load_pixel<Bpp>(in0 + x * Bpp), load_pixel<Bpp>(in1 + (x - 1) * Bpp));
        first_before = r;
        r = _mm_and_si128(_mm_add_epi16(in, paeth_lanes(a, b, c)), low);
        store_pixel<Bpp>(row0 + x * Bpp, r);
        store_pixel<Bpp>(row1 + (x - 1) * Bpp, _mm_unpackhi_epi64(r, r));
        up_left = up;
    }
    // The second row's last pixel.
    const __m128i a = _mm_unpackhi_epi64(r, r);
    const __m128i c = first_before;
    const __m128i b = r;
    const __m128i last = load_pixel<Bpp>(in1 + (n - 1) * Bpp);
    store_pixel<Bpp>(row1 + (n - 1) * Bpp,
                     _mm_and_si128(_mm_add_epi16(last, paeth_lanes(a, b, c)), low));
}
#endif

#if defined(CELVAN_PAETH_FOUR)
// Four rows in one pass, each a pixel behind the one above it: lane k of a
// vector is row k at pixel x - k, whose row above (row k - 1, lane k - 1)
// is then decoded up to that pixel. So the row above of lane k is lane
// k - 1 of the last pixels made, and its above left that of the pixels
// made before them: only the left pixel and that shift carry from one step
// to the next.
template <int Bpp>
__attribute__((target("avx2"))) inline __m256i load_four(const std::uint8_t* const in[4],
                                                         std::ptrdiff_t x, std::ptrdiff_t n) {
    std::uint32_t v[4] = {0, 0, 0, 0};
    if (x >= 3 && x < n) {
        for (int k = 0; k < 4; ++k) {
            std::memcpy(&v[k], in[k] + (x - k) * Bpp, Bpp);
        }
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v)));
    }
    for (int k = 0; k < 4; ++k) {
        const std::ptrdiff_t at = x - k;
        if (at >= 0 && at < n) {
            std::memcpy(&v[k], in[k] + at * Bpp, Bpp);
        }
    }
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v)));
}

template <int Bpp>
__attribute__((target("avx2"))) inline void store_four(std::uint8_t* const row[4], __m256i r,
                                                       std::ptrdiff_t x, std::ptrdiff_t n) {
    // Packed within each half: lanes 0 and 1 in the low half's first eight
    // bytes, lanes 2 and 3 in the high half's.
    const __m256i packed = _mm256_packus_epi16(r, r);
    const std::uint32_t v[4] = {static_cast<std::uint32_t>(_mm256_extract_epi32(packed, 0)),
                                static_cast<std::uint32_t>(_mm256_extract_epi32(packed, 1)),
                                static_cast<std::uint32_t>(_mm256_extract_epi32(packed, 4)),
                                static_cast<std::uint32_t>(_mm256_extract_epi32(packed, 5))};
    if (x >= 3 && x < n) {
        for (int k = 0; k < 4; ++k) {
            std::memcpy(row[k] + (x - k) * Bpp, &v[k], Bpp);
        }
        return;
    }
    for (int k = 0; k < 4; ++k) {
        const std::ptrdiff_t at = x - k;
        if (at >= 0 && at < n) {
            std::memcpy(row[k] + at * Bpp, &v[k], Bpp);
        }
    }
}

template <int Bpp>
__attribute__((target("avx2"))) void unpaeth_quad(const std::uint8_t* const in[4],
                                                  std::uint8_t* const row[4],
                                                  const std::uint8_t* prior, std::size_t bytes) {
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(bytes / Bpp);
    const __m256i low = _mm256_set1_epi16(0xff);
    // r: the pixels made last (lane k: row k at x - 1 - k); b: their rows
    // above, which are the next step's above left. A lane before its row's
    // start reads nothing and so makes nothing: its row's left and the next
    // row's above left at their starts, as the filter has them.
    __m256i r = _mm256_setzero_si256();
    __m256i b = _mm256_setzero_si256();
    for (std::ptrdiff_t x = 0; x < n + 3; ++x) {
        std::uint32_t above = 0;
        if (x < n) {
            std::memcpy(&above, prior + x * Bpp, Bpp);
        }
        const __m256i up = _mm256_cvtepu8_epi16(_mm_cvtsi32_si128(static_cast<int>(above)));
        const __m256i c = b;
        // Lane 0's above is the prior row; lane k's is lane k - 1 of r.
        b = _mm256_blend_epi32(_mm256_permute4x64_epi64(r, 0x90), up, 0x03);
        const __m256i a = r;
        const __m256i b_c = _mm256_sub_epi16(b, c);
        const __m256i a_c = _mm256_sub_epi16(a, c);
        const __m256i pa = _mm256_abs_epi16(b_c);
        const __m256i pb = _mm256_abs_epi16(a_c);
        const __m256i pc = _mm256_abs_epi16(_mm256_add_epi16(a_c, b_c));
        // a where pa is least, else b where pb is no more than pc, else c.
        const __m256i not_a = _mm256_or_si256(_mm256_cmpgt_epi16(pa, pb), _mm256_cmpgt_epi16(pa, pc));
        const __m256i c_over_b = _mm256_and_si256(not_a, _mm256_cmpgt_epi16(pb, pc));
        const __m256i pred =
            _mm256_blendv_epi8(a, _mm256_blendv_epi8(b, c, c_over_b), not_a);
        r = _mm256_and_si256(_mm256_add_epi16(load_four<Bpp>(in, x, n), pred), low);
        store_four<Bpp>(row, r, x, n);
    }
}
#endif

}  // namespace

namespace PngRowFilters {

bool unfilter(int type, const std::uint8_t* in, std::uint8_t* row, const std::uint8_t* prior,
              std::size_t bytes, int bpp) {
    const std::size_t step = static_cast<std::size_t>(bpp);
    const std::size_t first = std::min(step, bytes);
    switch (type) {
        case 0:
            std::memcpy(row, in, bytes);
            return true;
        case 1:
            std::memcpy(row, in, first);
            for (std::size_t i = step; i < bytes; ++i) {
                row[i] = static_cast<std::uint8_t>(in[i] + row[i - step]);
            }
            return true;
        case 2:
            if (prior == nullptr) {
                std::memcpy(row, in, bytes);
                return true;
            }
            for (std::size_t i = 0; i < bytes; ++i) {
                row[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
            }
            return true;
        case 3:
            for (std::size_t i = 0; i < bytes; ++i) {
                const unsigned left = i >= step ? row[i - step] : 0u;
                const unsigned up = prior != nullptr ? prior[i] : 0u;
                row[i] = static_cast<std::uint8_t>(in[i] + ((left + up) >> 1));
            }
            return true;
        case 4:
            if (prior == nullptr) {
                // Above and above left are nothing: the predictor is left.
                std::memcpy(row, in, first);
                for (std::size_t i = step; i < bytes; ++i) {
                    row[i] = static_cast<std::uint8_t>(in[i] + row[i - step]);
                }
                return true;
            }
#if defined(__SSE2__)
            if (bpp == 4) {
                unpaeth_pixels<4>(in, row, prior, bytes);
                return true;
            }
            if (bpp == 3) {
                unpaeth_pixels<3>(in, row, prior, bytes);
                return true;
            }
#endif
            unpaeth_bytes(in, row, prior, bytes, step);
            return true;
        default:
            return false;
    }
}

bool unpaeth_two(const std::uint8_t* in0, const std::uint8_t* in1, std::uint8_t* row0,
                 std::uint8_t* row1, const std::uint8_t* prior, std::size_t bytes, int bpp) {
#if defined(__SSE2__)
    if (prior == nullptr || bytes == 0) {
        return false;
    }
    if (bpp == 4) {
        unpaeth_pair<4>(in0, in1, row0, row1, prior, bytes);
        return true;
    }
    if (bpp == 3) {
        unpaeth_pair<3>(in0, in1, row0, row1, prior, bytes);
        return true;
    }
#else
    (void)in0, (void)in1, (void)row0, (void)row1, (void)prior, (void)bytes, (void)bpp;
#endif
    return false;
}

bool unpaeth_four(const std::uint8_t* const filtered[4], std::uint8_t* const rows[4],
                  const std::uint8_t* prior, std::size_t bytes, int bpp) {
#if defined(CELVAN_PAETH_FOUR)
    static const bool has_avx2 = __builtin_cpu_supports("avx2");
    if (!has_avx2 || prior == nullptr || bytes == 0) {
        return false;
    }
    if (bpp == 4) {
        unpaeth_quad<4>(filtered, rows, prior, bytes);
        return true;
    }
    if (bpp == 3) {
        unpaeth_quad<3>(filtered, rows, prior, bytes);
        return true;
    }
#else
    (void)filtered, (void)rows, (void)prior, (void)bytes, (void)bpp;
#endif
    return false;
}

}  // namespace PngRowFilters

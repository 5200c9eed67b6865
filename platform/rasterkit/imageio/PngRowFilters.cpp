#include "platform/rasterkit/imageio/PngRowFilters.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

}  // namespace PngRowFilters

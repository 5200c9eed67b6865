/*
 * Converts rows of pixels between grey and colour formats of 8 or 16 bits and blends premultiplied
 * rows over a target. convert and over send some format pairs straight to a copy or a dedicated
 * blend; the others pass through stack buffers of 256 wide pixels, loaded, blended and stored
 * block by block. over_rgba8 and over_rgba16 ask AffineKernels for the vector width at run time
 * and pick AVX-512, AVX2 or the plain reference loop. As that choice depends on the machine, a
 * change to one form's arithmetic must be made in the others too, or the same row would come out
 * differently.
 */
#include "platform/rasterkit/PixelRows.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include "platform/rasterkit/AffineKernels.h"
#include "platform/rasterkit/PixelLanes.h"
// Turns on the vector forms. Each carries its own target attribute, so the rest of the code needs
// no AVX build flags, but such a function may run only after a check of the run-time vector width.
#define RASTERKIT_X86 1
#endif

namespace PixelRows {

namespace {

// Pixels converted per pass through the stack buffers of the mixed paths.
constexpr int kBlock = 256;

// The factor 257 takes 8-bit full scale to 16-bit full scale (255 x 257 = 65535, 128 x 257 =
// 32896); 16-bit samples pass unchanged. Grey is copied into all three colours and a format
// without alpha gets 65535, opaque, so the later steps need no case for it. An spp other than 1, 2
// or 3 is read as four samples.
template <typename T>
void load_wide_t(const T* s, int spp, int n, uint16_t* out) {
    constexpr uint32_t k = sizeof(T) == 1 ? 257u : 1u;
    switch (spp) {
        case 1:
            for (int i = 0; i < n; ++i, out += 4) {
                const uint16_t g = static_cast<uint16_t>(s[i] * k);
                out[0] = out[1] = out[2] = g;
                out[3] = 65535;
            }
            break;
        case 2:
            for (int i = 0; i < n; ++i, out += 4, s += 2) {
                const uint16_t g = static_cast<uint16_t>(s[0] * k);
                out[0] = out[1] = out[2] = g;
                out[3] = static_cast<uint16_t>(s[1] * k);
            }
            break;
        case 3:
            for (int i = 0; i < n; ++i, out += 4, s += 3) {
                out[0] = static_cast<uint16_t>(s[0] * k);
                out[1] = static_cast<uint16_t>(s[1] * k);
                out[2] = static_cast<uint16_t>(s[2] * k);
                out[3] = 65535;
            }
            break;
        default:
            for (int i = 0; i < 4 * n; ++i) {
                out[i] = static_cast<uint16_t>(s[i] * k);
            }
            break;
    }
}

// 8-bit targets go through the rounding narrow8, so 32896 becomes (32896 + 128) / 257 = 128 again.
// The plain cast for 16 bits loses nothing, as the values passed in are at most 65535.
template <typename T>
T narrow(uint32_t v) {
    if constexpr (sizeof(T) == 1) {
        return narrow8(v);
    } else {
        return static_cast<T>(v);
    }
}

template <typename T>
void store_wide_t(const uint16_t* in, int n, T* d, int spp) {
    switch (spp) {
        case 1:
            for (int i = 0; i < n; ++i, in += 4) {
                // The luma weights sum to 65536, so equal red, green and blue g give (g x 65536 +
                // 32768) >> 16 = g: grey widened by load_wide_t comes back unchanged.
                d[i] = narrow<T>(luma16(in[0], in[1], in[2]));
            }
            break;
        case 2:
            for (int i = 0; i < n; ++i, in += 4, d += 2) {
                d[0] = narrow<T>(luma16(in[0], in[1], in[2]));
                d[1] = narrow<T>(in[3]);
            }
            break;
        case 3:
            for (int i = 0; i < n; ++i, in += 4, d += 3) {
                d[0] = narrow<T>(in[0]);
                d[1] = narrow<T>(in[1]);
                d[2] = narrow<T>(in[2]);
            }
            break;
        default:
            for (int i = 0; i < 4 * n; ++i) {
                d[i] = narrow<T>(in[i]);
            }
            break;
    }
}

// Blends into d in place, alpha by the same formula as the colours. The cap matters when a colour
// is larger than its alpha: 65535 with alpha 0 over 65535 sums to 131070, which the cast alone
// would wrap to 65534.
void over_wide(const uint16_t* s, int n, uint16_t* d) {
    for (int i = 0; i < n; ++i, s += 4, d += 4) {
        const uint32_t inv = 65535u - s[3];
        for (int c = 0; c < 4; ++c) {
            d[c] = static_cast<uint16_t>(
                std::min<uint32_t>(65535u, s[c] + div65535(uint64_t{d[c]} * inv)));
        }
    }
}

}  // namespace

// Any bps other than 8 is taken as 16, and the samples are then read in place in native byte
// order, so src must be aligned for uint16_t.
void load_wide(const unsigned char* src, int spp, int bps, int n, uint16_t* out) {
    if (bps == 8) {
        load_wide_t(src, spp, n, out);
    } else {
        load_wide_t(reinterpret_cast<const uint16_t*>(src), spp, n, out);
    }
}

void store_wide(const uint16_t* in, int n, unsigned char* dst, int spp, int bps) {
    if (bps == 8) {
        store_wide_t(in, n, dst, spp);
    } else {
        store_wide_t(in, n, reinterpret_cast<uint16_t*>(dst), spp);
    }
}

void convert(const unsigned char* src, int src_spp, int src_bps, int n, unsigned char* dst,
             int dst_spp, int dst_bps) {
    if (n <= 0) {
        return;
    }
    // Equal formats skip the wide form. memmove also lets src and dst overlap, which the block
    // loop below does not provide for in general.
    if (src_spp == dst_spp && src_bps == dst_bps) {
        std::memmove(dst, src, static_cast<size_t>(n) * src_spp * (src_bps / 8));
        return;
    }
    uint16_t wide[kBlock * 4];
    const int src_step = src_spp * (src_bps / 8);
    const int dst_step = dst_spp * (dst_bps / 8);
    // The last block may be short: n = 600 runs as 256, 256 and 88 pixels.
    for (int done = 0; done < n; done += kBlock) {
        const int m = std::min(kBlock, n - done);
        load_wide(src + done * src_step, src_spp, src_bps, m, wide);
        store_wide(wide, m, dst + done * dst_step, dst_spp, dst_bps);
    }
}

namespace {

// The reference blends; the vector forms below compute the same values.
void over_rgba8_ref(const uint8_t* src, int n, uint8_t* dst) {
    for (int i = 0; i < n; ++i, src += 4, dst += 4) {
        const uint32_t a = src[3];
        if (a == 255) {
            std::memcpy(dst, src, 4);
        } else if (a != 0 || src[0] | src[1] | src[2]) {
            // Reached also with alpha 0 and a colour that is not: such a pixel adds light without
            // covering, since inv is then 255 and the target is kept whole. For a colour of 100
            // with alpha 128 over 200, inv is 127, div255(25400) is 100 and the result is 200.
            const uint32_t inv = 255u - a;
            for (int c = 0; c < 4; ++c) {
                dst[c] = static_cast<uint8_t>(std::min(255u, src[c] + div255(dst[c] * inv)));
            }
        }
    }
}

void over_rgba16_ref(const uint16_t* src, int n, uint16_t* dst) {
    for (int i = 0; i < n; ++i, src += 4, dst += 4) {
        const uint32_t a = src[3];
        if (a == 65535) {
            std::memcpy(dst, src, 8);
        } else if (a != 0 || src[0] | src[1] | src[2]) {
            const uint32_t inv = 65535u - a;
            for (int c = 0; c < 4; ++c) {
                dst[c] = static_cast<uint16_t>(
                    std::min<uint32_t>(65535u, src[c] + div65535(uint64_t{dst[c]} * inv)));
            }
        }
    }
}

// 8-bit colour and alpha over 8-bit colour: the same 8-bit blend on the
// three colour samples, which gives exactly what the blend through the wide
// form gives (checked for every source, alpha and target value).
void over_rgba8_rgb8_ref(const uint8_t* src, int n, uint8_t* dst) {
    for (int i = 0; i < n; ++i, src += 4, dst += 3) {
        const uint32_t a = src[3];
        if (a == 255) {
            std::memcpy(dst, src, 3);
        } else if (a != 0 || src[0] | src[1] | src[2]) {
            const uint32_t inv = 255u - a;
            for (int c = 0; c < 3; ++c) {
                dst[c] = static_cast<uint8_t>(std::min(255u, src[c] + div255(dst[c] * inv)));
            }
        }
    }
}

#ifdef RASTERKIT_X86

// Eight pixels per step: the target's colour spread to four bytes a pixel,
// blended as over_rgba8 blends, and packed back; every load and store stays
// within the eight pixels.
__attribute__((target("avx2"))) void over_rgba8_rgb8_avx2(const uint8_t* src, int n, uint8_t* dst) {
    // A -1 index writes a zero byte, so spread leaves the fourth byte of each target pixel 0. That
    // byte has no place in the target, and squeeze drops it again after the blend.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i squeeze = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i));
        // Eight pixels with no colour and no alpha leave the target as it is, so it is not even
        // read.
        if (_mm256_testz_si256(s, s)) {
            continue;
        }
        uint8_t* d = dst + 3 * i;
        // The 24 target bytes are read as 16 and 8, never past the eighth pixel. alignr by 12 then
        // brings bytes 12 to 23, pixels 4 to 7, to the front of a register so that the same spread
        // pattern serves both halves.
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + 16));
        const __m256i under = _mm256_set_m128i(
            _mm_shuffle_epi8(_mm_alignr_epi8(hi, lo, 12), spread), _mm_shuffle_epi8(lo, spread));
        const __m256i r = PixelLanes::over8(s, PixelLanes::alpha8(s), under);
        const __m128i r0 = _mm_shuffle_epi8(_mm256_castsi256_si128(r), squeeze);
        const __m128i r1 = _mm_shuffle_epi8(_mm256_extracti128_si256(r, 1), squeeze);
        // Each half is 12 bytes, written as 8 and 4. A 16-byte store would be shorter but would
        // run four bytes past the half, and for the second half past the block into pixels not yet
        // blended or beyond the row.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), r0);
        const uint32_t r0_tail = static_cast<uint32_t>(_mm_extract_epi32(r0, 2));
        std::memcpy(d + 8, &r0_tail, 4);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 12), r1);
        const uint32_t r1_tail = static_cast<uint32_t>(_mm_extract_epi32(r1, 2));
        std::memcpy(d + 20, &r1_tail, 4);
    }
    // The up to seven pixels left over go through the reference loop, which gives the same values.
    over_rgba8_rgb8_ref(src + 4 * i, n - i, dst + 3 * i);
}

// Eight pixels per step: dst = min(255, src + div255(dst (255 - alpha))).
__attribute__((target("avx2"))) void over_rgba8_avx2(const uint8_t* src, int n, uint8_t* dst) {
    for (int i = 0; i < n; i += 8) {
        // Only the last pass can be short: n = 19 gives 8, 8 and 3.
        const int m = std::min(8, n - i);
        PixelLanes::over8_into(PixelLanes::load8(src + 4 * i, m), dst + 4 * i, m);
    }
}

// s + div65535(d (65535 - a)), held to 65535, on 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i over16_lanes(__m256i s32, __m256i a32, __m256i d32) {
    const __m256i max16 = _mm256_set1_epi32(65535);
    // The unsigned 32-bit lane is just wide enough: 65535 x 65535 + 32768 = 4294868993, and adding
    // its upper half, 65534, gives 4294934527, still below 2^32. The steps are those of div65535,
    // which uses 64 bits.
    __m256i x = _mm256_mullo_epi32(d32, _mm256_sub_epi32(max16, a32));
    x = _mm256_add_epi32(x, _mm256_set1_epi32(32768));
    x = _mm256_srli_epi32(_mm256_add_epi32(x, _mm256_srli_epi32(x, 16)), 16);
    return _mm256_min_epu32(_mm256_add_epi32(s32, x), max16);
}

// Four pixels per step on 32-bit lanes:
// dst = min(65535, src + div65535(dst (65535 - alpha))).
__attribute__((target("avx2"))) void over_rgba16_avx2(const uint16_t* src, int n, uint16_t* dst) {
    const __m256i zero = _mm256_setzero_si256();
    // Bytes 6, 7 and 14, 15 hold the alphas of the two pixels in a 128-bit lane; each is copied
    // over its pixel's four samples. The shuffle cannot cross lanes, so the indices repeat for the
    // upper one.
    const __m256i alpha_shuffle =
        _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                         6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i));
        const __m256i a = _mm256_shuffle_epi8(s, alpha_shuffle);
        // Four opaque pixels replace the target without reading it. A single translucent one sends
        // the whole group to the blend, which gives the source back wherever alpha is 65535.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(a, _mm256_set1_epi16(-1))) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i), s);
            continue;
        }
        if (_mm256_testz_si256(s, s)) {
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + 4 * i));
        // unpacklo, unpackhi and packus all work within 128-bit lanes, so packing lo and hi
        // restores the pixel order without a permute. The lanes are already held to 65535, so the
        // saturation in packus changes nothing.
        const __m256i lo =
            over16_lanes(_mm256_unpacklo_epi16(s, zero), _mm256_unpacklo_epi16(a, zero),
                         _mm256_unpacklo_epi16(d, zero));
        const __m256i hi =
            over16_lanes(_mm256_unpackhi_epi16(s, zero), _mm256_unpackhi_epi16(a, zero),
                         _mm256_unpackhi_epi16(d, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i), _mm256_packus_epi32(lo, hi));
    }
    over_rgba16_ref(src + 4 * i, n - i, dst + 4 * i);
}

// Sixteen pixels per step with AVX-512, as over_rgba8_avx2 blends them: a
// block of opaque pixels is stored as it is, one of empty ones never
// touched, and only a block with translucent pixels reads its target. The
// blend itself gives the source for opaque pixels and the target for empty
// ones, so inside the row every block is loaded and stored whole: loads and
// stores under a mask run several times slower on some processors, and
// only the last block of a row needs one.
#define ROWS_WIDE_TARGET "avx2,avx512f,avx512bw"
// GCC 12 takes the deliberately undefined first operand inside its own
// AVX-512 intrinsics for an uninitialised variable.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
__attribute__((target(ROWS_WIDE_TARGET))) void over_rgba8_avx512(const uint8_t* src, int n,
                                                                 uint8_t* dst) {
    const __m512i alpha_bytes = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i spread = _mm512_broadcast_i32x4(
        _mm_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15));
    const __m512i zero = _mm512_setzero_si512();
    const __m512i ones = _mm512_set1_epi8(static_cast<char>(0xFF));
    auto blend = [&](__m512i s, __m512i d)
        __attribute__((target(ROWS_WIDE_TARGET), always_inline)) {
        auto div255 = [&](__m512i x) __attribute__((target(ROWS_WIDE_TARGET), always_inline)) {
            // (x + 128) x 257 >> 16 equals the div255 of the header in one multiplication: for
            // 25400, 25528 x 257 >> 16 is 100. x is at most 65025, so adding 128 still fits an
            // unsigned 16-bit lane.
            return _mm512_mulhi_epu16(_mm512_add_epi16(x, _mm512_set1_epi16(128)),
                                      _mm512_set1_epi16(257));
        };
        // Flipping all bits of a byte gives 255 minus it, so inv holds 255 - alpha for each of a
        // pixel's four samples.
        const __m512i inv = _mm512_xor_si512(_mm512_shuffle_epi8(s, spread), ones);
        const __m512i lo = div255(
            _mm512_mullo_epi16(_mm512_unpacklo_epi8(d, zero), _mm512_unpacklo_epi8(inv, zero)));
        const __m512i hi = div255(
            _mm512_mullo_epi16(_mm512_unpackhi_epi8(d, zero), _mm512_unpackhi_epi8(inv, zero)));
        // The saturating add takes the place of the min(255, ...) in the reference loop.
        return _mm512_adds_epu8(s, _mm512_packus_epi16(lo, hi));
    };
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i s = _mm512_loadu_si512(src + 4 * i);
        if (_mm512_cmpeq_epi32_mask(_mm512_and_si512(s, alpha_bytes), alpha_bytes) == 0xFFFF) {
            _mm512_storeu_si512(dst + 4 * i, s);
            continue;
        }
        if (_mm512_test_epi32_mask(s, s) == 0) {
            continue;
        }
        _mm512_storeu_si512(dst + 4 * i, blend(s, _mm512_loadu_si512(dst + 4 * i)));
    }
    if (i < n) {
        // One bit per remaining pixel, 1 to 15 of them: three left give binary 111. The masked
        // load zeroes the other lanes and the masked store leaves their memory alone, so nothing
        // past the row is touched.
        const auto block = static_cast<__mmask16>((1u << (n - i)) - 1u);
        const __m512i s = _mm512_maskz_loadu_epi32(block, src + 4 * i);
        if (_mm512_test_epi32_mask(s, s) != 0) {
            const __m512i d = _mm512_maskz_loadu_epi32(block, dst + 4 * i);
            _mm512_mask_storeu_epi32(dst + 4 * i, block, blend(s, d));
        }
    }
}

// Eight pixels per step with AVX-512 on 32-bit lanes, as over_rgba16_avx2.
__attribute__((target(ROWS_WIDE_TARGET))) void over_rgba16_avx512(const uint16_t* src, int n,
                                                                  uint16_t* dst) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i max16 = _mm512_set1_epi32(65535);
    const __m512i alpha_words = _mm512_broadcast_i32x4(
        _mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    auto over = [&](__m512i s32, __m512i a32, __m512i d32)
        __attribute__((target(ROWS_WIDE_TARGET), always_inline)) {
        __m512i x = _mm512_mullo_epi32(d32, _mm512_sub_epi32(max16, a32));
        x = _mm512_add_epi32(x, _mm512_set1_epi32(32768));
        x = _mm512_srli_epi32(_mm512_add_epi32(x, _mm512_srli_epi32(x, 16)), 16);
        return _mm512_min_epu32(_mm512_add_epi32(s32, x), max16);
    };
    // Only the last block of a row is loaded and stored under a mask, as in
    // over_rgba8_avx512.
    for (int i = 0; i < n; i += 8) {
        const int m = std::min(8, n - i);
        const bool whole = m == 8;
        // One bit per 16-bit sample, four a pixel: m = 3 gives 0xFFF. The shift is done in 64 bits
        // because m = 8 shifts by 32, which a 32-bit value does not allow.
        const auto block = static_cast<__mmask32>((uint64_t{1} << (4 * m)) - 1u);
        const __m512i s =
            whole ? _mm512_loadu_si512(src + 4 * i) : _mm512_maskz_loadu_epi16(block, src + 4 * i);
        const __m512i a = _mm512_shuffle_epi8(s, alpha_words);
        __m512i out = s;
        // Only samples inside the block count: the lanes past a short row were loaded as zero and
        // would otherwise make an opaque tail look translucent. When all its pixels are opaque,
        // out stays the source and the target is not read.
        if ((_mm512_cmpeq_epi16_mask(a, _mm512_set1_epi16(-1)) & block) != block) {
            if (_mm512_test_epi64_mask(s, s) == 0) {
                continue;
            }
            const __m512i d = whole ? _mm512_loadu_si512(dst + 4 * i)
                                    : _mm512_maskz_loadu_epi16(block, dst + 4 * i);
            const __m512i lo = over(_mm512_unpacklo_epi16(s, zero), _mm512_unpacklo_epi16(a, zero),
                                    _mm512_unpacklo_epi16(d, zero));
            const __m512i hi = over(_mm512_unpackhi_epi16(s, zero), _mm512_unpackhi_epi16(a, zero),
                                    _mm512_unpackhi_epi16(d, zero));
            out = _mm512_packus_epi32(lo, hi);
        }
        if (whole) {
            _mm512_storeu_si512(dst + 4 * i, out);
        } else {
            _mm512_mask_storeu_epi16(dst + 4 * i, block, out);
        }
    }
}
#pragma GCC diagnostic pop

// Blends a row at the blends' width (AffineKernels.h).
template <typename T>
void over_at_blend_width(void (*narrow)(const T*, int, T*), void (*wide)(const T*, int, T*),
                         const T* src, int n, T* dst) {
    (AffineKernels::kernel_vector_bits(AffineKernels::k_blend_vector_bits) >= 512 ? wide : narrow)(
        src, n, dst);
}

// Guards the colour target blend, which has a 256-bit form only and so does not go through
// over_at_blend_width.
bool use_avx2() {
    return AffineKernels::inq_vector_bits() >= 256;
}

#endif

}  // namespace

void over_rgba8(const uint8_t* src, int n, uint8_t* dst) {
#ifdef RASTERKIT_X86
    // This check must come first: over_at_blend_width always calls one of the two vector forms and
    // has no fallback to the reference loop.
    if (AffineKernels::inq_vector_bits() >= 256) {
        over_at_blend_width<uint8_t>(over_rgba8_avx2, over_rgba8_avx512, src, n, dst);
        return;
    }
#endif
    over_rgba8_ref(src, n, dst);
}

void over_rgba16(const uint16_t* src, int n, uint16_t* dst) {
#ifdef RASTERKIT_X86
    if (AffineKernels::inq_vector_bits() >= 256) {
        over_at_blend_width<uint16_t>(over_rgba16_avx2, over_rgba16_avx512, src, n, dst);
        return;
    }
#endif
    over_rgba16_ref(src, n, dst);
}

void over(const unsigned char* src, int src_spp, int src_bps, int n, unsigned char* dst,
          int dst_spp, int dst_bps) {
    if (n <= 0) {
        return;
    }
    if (src_spp == 1 || src_spp == 3) {
        // An opaque source replaces whatever it covers.
        convert(src, src_spp, src_bps, n, dst, dst_spp, dst_bps);
        return;
    }
    // From here the source has alpha. Equal four-sample formats are blended directly at their own
    // depth, without widening.
    if (src_spp == 4 && dst_spp == 4 && src_bps == dst_bps) {
        if (src_bps == 8) {
            over_rgba8(src, n, dst);
        } else {
            over_rgba16(reinterpret_cast<const uint16_t*>(src), n,
                        reinterpret_cast<uint16_t*>(dst));
        }
        return;
    }
    if (src_spp == 4 && dst_spp == 3 && src_bps == 8 && dst_bps == 8) {
#ifdef RASTERKIT_X86
        if (use_avx2()) {
            over_rgba8_rgb8_avx2(src, n, dst);
            return;
        }
#endif
        over_rgba8_rgb8_ref(src, n, dst);
        return;
    }
    // What remains includes grey with alpha, mixed depths and grey targets. The target is widened
    // as well, blended there and narrowed back, so both need a buffer.
    uint16_t ws[kBlock * 4];
    uint16_t wd[kBlock * 4];
    const int src_step = src_spp * (src_bps / 8);
    const int dst_step = dst_spp * (dst_bps / 8);
    for (int done = 0; done < n; done += kBlock) {
        const int m = std::min(kBlock, n - done);
        load_wide(src + done * src_step, src_spp, src_bps, m, ws);
        // A target without alpha is loaded as opaque, and store_wide drops the blended alpha
        // again; a grey one comes back as the luma of the blended colour.
        load_wide(dst + done * dst_step, dst_spp, dst_bps, m, wd);
        over_wide(ws, m, wd);
        store_wide(wd, m, dst + done * dst_step, dst_spp, dst_bps);
    }
}

}  // namespace PixelRows

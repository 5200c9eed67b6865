// Compositing a frame: eight 2048 x 1556 colour-and-alpha layers, each
// turned 5 degrees and scaled by 0.9 about the frame centre (plus its own
// small offset), laid over one frame of the same size. Arguments: bits per
// sample, quality (0 fast, 1 high), threads (0 all of the machine's, 1 one).
// Times are per frame. BM_CompositeMoves lays the same layers unturned at
// unit scale, moved as a scene's placement gives them (below), one layer
// over the whole frame after another; BM_CompositeMovesBands lays them band
// by band of rows, as the compositor lays a frame's layers.
//
// BM_ReferenceFrame does the same work as the fast composite in a kernel
// written for this one job and nothing else (bilinear taps gathered by
// vector loads, premultiplied integer "over", AVX2 only), so that the fast
// path's time can be read against what such a kernel takes on the same
// machine in the same run: the fast composite should be no slower than the
// reference at either depth, on all threads and on one. It spreads
// rows over the same threads, and leaves out only the anti-aliased edge
// pixels (a few per row).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define BENCH_REFERENCE_KERNEL 1
#endif

#include "platform/rasterkit/AffineKernels.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"
#include "platform/rasterkit/PixmapImage.h"

namespace {

constexpr int kWidth = 2048;
constexpr int kHeight = 1556;
constexpr int kLayers = 8;
// How many target rows ahead the reference kernels ask for the taps of the
// same column: a turned row runs diagonally through the source, where the
// processor's own prefetching does not follow.
constexpr int kRowsAhead = 4;

// A layer with soft-edged translucent shapes over an opaque band, so the
// blend sees opaque, translucent and empty pixels.
std::unique_ptr<KRVPixmap> make_layer(int bits, int index) {
    auto p =
        std::make_unique<KRVPixmap>(kWidth, kHeight, bits == 16 ? kPixTypeRGBA16 : kPixTypeRGBA8);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double fx = double(x) / kWidth, fy = double(y) / kHeight;
            double a = 0.5 + 0.5 * std::sin(fx * 17 + index) * std::cos(fy * 11 - index);
            if (fy > 0.4 && fy < 0.6) {
                a = 1;
            }
            p->set_pixel(x, y, KRVColour(fx, fy, 0.5 + 0.06 * index, a));
        }
    }
    return p;
}

struct Scene {
    std::vector<std::unique_ptr<KRVPixmap>> layers;
    KRVPixmap frame;
    explicit Scene(int bits) : frame(kWidth, kHeight, bits == 16 ? kPixTypeRGBA16 : kPixTypeRGBA8) {
        for (int i = 0; i < kLayers; ++i) {
            layers.push_back(make_layer(bits, i));
        }
    }
};

Scene& scene(int bits) {
    if (bits == 16) {
        static Scene s16(16);
        return s16;
    }
    static Scene s8(8);
    return s8;
}

// Where layer i's corners 3, 0 and 1 land: turned and scaled about the
// frame centre, then offset.
struct LayerPlacement {
    double x3, y3, x0, y0, x1, y1;
};

LayerPlacement placement(int i) {
    const double angle = 5 * 3.141592653589793 / 180;
    const double scale = 0.9;
    const double c = std::cos(angle) * scale, sn = std::sin(angle) * scale;
    const double cx = kWidth / 2.0, cy = kHeight / 2.0;
    const double ox = 7.3 * i, oy = -3.1 * i;
    auto place = [&](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        return std::pair<double, double>(cx + c * dx - sn * dy + ox, cy + sn * dx + c * dy + oy);
    };
    const auto p3 = place(0, 0);
    const auto p0 = place(0, kHeight);
    const auto p1 = place(kWidth, kHeight);
    return {p3.first, p3.second, p0.first, p0.second, p1.first, p1.second};
}

#ifdef BENCH_REFERENCE_KERNEL

// One target row's sample points in the source in 16.16 fixed point
// (x = bx + X sx, y = by + X sy for column X), and the columns [lo, hi)
// whose four taps all lie inside the source.
struct RefRow {
    int32_t bx, by, sx, sy;
    int lo, hi;
    std::ptrdiff_t ahead;  // bytes to the same column's taps kRowsAhead rows on
};

int64_t floor_div(int64_t p, int64_t q) {
    const int64_t d = p / q;
    return (p % q != 0 && ((p < 0) != (q < 0))) ? d - 1 : d;
}

// Narrows [lo, hi] to the columns x with 0 <= b + x s <= top.
void within(int64_t b, int64_t s, int64_t top, int64_t* lo, int64_t* hi) {
    if (s == 0) {
        if (b < 0 || b > top) {
            *lo = 1;
            *hi = 0;
        }
        return;
    }
    int64_t a, z;
    if (s > 0) {
        a = -floor_div(b, s);
        z = floor_div(top - b, s);
    } else {
        a = -floor_div(top - b, -s);
        z = floor_div(b, -s);
    }
    *lo = std::max(*lo, a);
    *hi = std::min(*hi, z);
}

RefRow ref_row(const LayerPlacement& p, int y, const KRVPixmap& layer) {
    const int w = layer.inq_width(), h = layer.inq_height();
    // Inverse of the placement: target (x right, y up) to source (u, v down).
    const double ax = (p.x1 - p.x0) / w, ay = (p.y1 - p.y0) / w;
    const double bx = (p.x3 - p.x0) / h, by = (p.y3 - p.y0) / h;
    const double det = ax * by - ay * bx;
    const double ku_x = by / det, ku_y = -bx / det;
    const double kv_x = -ay / det, kv_y = ax / det;
    const double dy = (kHeight - y) - 0.5 - p.y0;
    const double dx = 0.5 - p.x0;
    RefRow r;
    r.bx = static_cast<int32_t>(std::lround((dy * ku_y + dx * ku_x - 0.5) * 65536));
    r.by = static_cast<int32_t>(std::lround((dy * kv_y + dx * kv_x - 0.5) * 65536));
    r.sx = static_cast<int32_t>(std::lround(ku_x * 65536));
    r.sy = static_cast<int32_t>(std::lround(kv_x * 65536));
    r.ahead = std::lround(-kRowsAhead * kv_y) * layer.inq_bytes_per_row() +
              std::lround(-kRowsAhead * ku_y) * layer.inq_bytes_per_pixel();
    int64_t lo = 0, hi = kWidth - 1;
    within(r.bx, r.sx, (int64_t{w - 1} << 16) - 1, &lo, &hi);
    within(r.by, r.sy, (int64_t{h - 1} << 16) - 1, &lo, &hi);
    r.lo = static_cast<int>(lo);
    r.hi = static_cast<int>(std::max(lo, hi + 1));
    return r;
}

// 8 bits, eight pixels per step: 8-bit weights along x on 16-bit lanes,
// down the rows by a rounding high multiply, then dst = s + d (255 - a) / 255.
__attribute__((target("avx2"))) void ref_row8(const KRVPixmap& src, const RefRow& r, uint8_t* dst) {
    const auto* base = reinterpret_cast<const int*>(src.inq_data_RO());
    const int stride = static_cast<int>(src.inq_bytes_per_row());
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i vstride = _mm256_set1_epi32(stride);
    const __m256i w256 = _mm256_set1_epi16(256);
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i c64 = _mm256_set1_epi16(64);
    const __m256i c128 = _mm256_set1_epi16(128);
    const __m256i alpha = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,
                                           6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    __m256i fx = _mm256_add_epi32(_mm256_set1_epi32(r.bx + r.lo * r.sx),
                                  _mm256_mullo_epi32(lanes, _mm256_set1_epi32(r.sx)));
    __m256i fy = _mm256_add_epi32(_mm256_set1_epi32(r.by + r.lo * r.sy),
                                  _mm256_mullo_epi32(lanes, _mm256_set1_epi32(r.sy)));
    const __m256i step_x = _mm256_set1_epi32(8 * r.sx);
    const __m256i step_y = _mm256_set1_epi32(8 * r.sy);
    int x = r.lo;
    for (; x + 8 <= r.hi; x += 8) {
        const __m256i off = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(fy, 16), vstride),
                                             _mm256_slli_epi32(_mm256_srai_epi32(fx, 16), 2));
        // The taps 32 columns on, fetched while this block works: along a
        // turned row they run diagonally through the source, where the
        // processor's own prefetching does not follow.
        // Each pixel's two taps of a source row are adjacent: one 8-byte
        // load each, pixels [0 1 | 4 5] in the first register, [2 3 | 6 7]
        // in the second, taps reordered to [left left right right] per half.
        alignas(32) int32_t o[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(o), off);
        _mm_prefetch(reinterpret_cast<const char*>(base) + o[0] + r.ahead, _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(base) + o[7] + r.ahead, _MM_HINT_T0);
        const auto* b8 = reinterpret_cast<const unsigned char*>(base);
        auto pairs = [&](int a, int b, int c, int d, std::ptrdiff_t down)
            __attribute__((target("avx2"))) {
            auto two = [&](int i, int j) __attribute__((target("avx2"))) {
                const __m128i l =
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b8 + o[i] + down));
                return _mm_castpd_si128(_mm_loadh_pd(
                    _mm_castsi128_pd(l), reinterpret_cast<const double*>(b8 + o[j] + down)));
            };
            return _mm256_shuffle_epi32(_mm256_set_m128i(two(c, d), two(a, b)), 0xD8);
        };
        const __m256i top[2] = {pairs(0, 1, 4, 5, 0), pairs(2, 3, 6, 7, 0)};
        const __m256i bottom[2] = {pairs(0, 1, 4, 5, stride), pairs(2, 3, 6, 7, stride)};
        // Each pixel's weight in both 16-bit halves of its lane, then over
        // its four channels by the same unpacks as the pixels.
        const __m256i wx8 = _mm256_and_si256(_mm256_srli_epi32(fx, 8), _mm256_set1_epi32(255));
        const __m256i wy8 = _mm256_and_si256(_mm256_srli_epi32(fy, 8), _mm256_set1_epi32(255));
        const __m256i wx2 = _mm256_or_si256(wx8, _mm256_slli_epi32(wx8, 16));
        const __m256i wy2 = _mm256_slli_epi16(_mm256_or_si256(wy8, _mm256_slli_epi32(wy8, 16)), 7);
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + 4 * x));
        __m256i out[2];
        for (int half = 0; half < 2; ++half) {
            auto widen = [&](__m256i v) __attribute__((target("avx2"))) {
                return half == 0 ? _mm256_unpacklo_epi8(v, zero) : _mm256_unpackhi_epi8(v, zero);
            };
            const __m256i wx =
                half == 0 ? _mm256_unpacklo_epi32(wx2, wx2) : _mm256_unpackhi_epi32(wx2, wx2);
            const __m256i wy =
                half == 0 ? _mm256_unpacklo_epi32(wy2, wy2) : _mm256_unpackhi_epi32(wy2, wy2);
            const __m256i ix = _mm256_sub_epi16(w256, wx);
            const __m256i tl = _mm256_unpacklo_epi8(top[half], zero);
            const __m256i tr = _mm256_unpackhi_epi8(top[half], zero);
            const __m256i bl = _mm256_unpacklo_epi8(bottom[half], zero);
            const __m256i br = _mm256_unpackhi_epi8(bottom[half], zero);
            const __m256i t = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(tl, ix), _mm256_mullo_epi16(tr, wx)), 1);
            const __m256i b = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(bl, ix), _mm256_mullo_epi16(br, wx)), 1);
            const __m256i v = _mm256_add_epi16(t, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, t), wy));
            const __m256i s = _mm256_srli_epi16(_mm256_add_epi16(v, c64), 7);
            const __m256i inv = _mm256_sub_epi16(c255, _mm256_shuffle_epi8(s, alpha));
            __m256i m = _mm256_add_epi16(_mm256_mullo_epi16(widen(d), inv), c128);
            m = _mm256_srli_epi16(_mm256_add_epi16(m, _mm256_srli_epi16(m, 8)), 8);
            out[half] = _mm256_add_epi16(s, m);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * x),
                            _mm256_packus_epi16(out[0], out[1]));
        fx = _mm256_add_epi32(fx, step_x);
        fy = _mm256_add_epi32(fy, step_y);
    }
    // The last few columns one at a time.
    const auto* bytes = src.inq_data_RO();
    for (; x < r.hi; ++x) {
        const int32_t px = r.bx + x * r.sx, py = r.by + x * r.sy;
        const uint8_t* t = bytes + (py >> 16) * stride + (px >> 16) * 4;
        const int wx = (px >> 8) & 255, wy = (py >> 8) & 255;
        uint8_t* d = dst + 4 * x;
        int s[4];
        for (int c = 0; c < 4; ++c) {
            const int top = t[c] * (256 - wx) + t[4 + c] * wx;
            const int bot = t[stride + c] * (256 - wx) + t[stride + 4 + c] * wx;
            s[c] = (top * (256 - wy) + bot * wy + 32768) >> 16;
        }
        for (int c = 0; c < 4; ++c) {
            const int m = d[c] * (255 - s[3]) + 128;
            d[c] = static_cast<uint8_t>(std::min(255, s[c] + ((m + (m >> 8)) >> 8)));
        }
    }
}

// 16 bits, four pixels per step on 32-bit lanes: 15-bit weights,
// a + ((b - a) w + 2^14) >> 15 for each of the three steps, then
// dst = s + d (65535 - a) / 65535.
__attribute__((target("avx2"))) void ref_row16(const KRVPixmap& src, const RefRow& r,
                                               uint16_t* dst) {
    const auto* base = reinterpret_cast<const long long*>(src.inq_data_RO());
    const int stride = static_cast<int>(src.inq_bytes_per_row());
    const __m256i zero = _mm256_setzero_si256();
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    const __m128i vstride = _mm_set1_epi32(stride);
    const __m256i mask15 = _mm256_set1_epi32(32767);
    const __m256i round = _mm256_set1_epi32(16384);
    const __m256i max16 = _mm256_set1_epi32(65535);
    const __m256i half = _mm256_set1_epi32(32768);
    // Weights of pixels [0 | 2] and [1 | 3] over their four channels.
    const __m256i pick_even = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2);
    const __m256i pick_odd = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
    __m128i fx = _mm_add_epi32(_mm_set1_epi32(r.bx + r.lo * r.sx),
                               _mm_mullo_epi32(lanes, _mm_set1_epi32(r.sx)));
    __m128i fy = _mm_add_epi32(_mm_set1_epi32(r.by + r.lo * r.sy),
                               _mm_mullo_epi32(lanes, _mm_set1_epi32(r.sy)));
    const __m128i step_x = _mm_set1_epi32(4 * r.sx);
    const __m128i step_y = _mm_set1_epi32(4 * r.sy);
    auto lerp = [&](__m256i a, __m256i b, __m256i w) __attribute__((target("avx2"))) {
        return _mm256_add_epi32(
            a, _mm256_srai_epi32(
                   _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(b, a), w), round), 15));
    };
    int x = r.lo;
    for (; x + 4 <= r.hi; x += 4) {
        const __m128i off = _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(fy, 16), vstride),
                                          _mm_slli_epi32(_mm_srai_epi32(fx, 16), 3));
        // Each pixel's two taps of a source row are adjacent: one 16-byte
        // load, pixels [0 | 2] in one register and [1 | 3] in the other.
        alignas(16) int32_t o[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(o), off);
        _mm_prefetch(reinterpret_cast<const char*>(base) + o[0] + r.ahead, _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(base) + o[3] + r.ahead, _MM_HINT_T0);
        const auto* b8 = reinterpret_cast<const unsigned char*>(base);
        auto pair = [&](int i, int j, std::ptrdiff_t down) __attribute__((target("avx2"))) {
            return _mm256_inserti128_si256(
                _mm256_castsi128_si256(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(b8 + o[i] + down))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(b8 + o[j] + down)), 1);
        };
        const __m256i top[2] = {pair(0, 2, 0), pair(1, 3, 0)};
        const __m256i bottom[2] = {pair(0, 2, stride), pair(1, 3, stride)};
        const __m256i wx = _mm256_and_si256(_mm256_castsi128_si256(_mm_srli_epi32(fx, 1)), mask15);
        const __m256i wy = _mm256_and_si256(_mm256_castsi128_si256(_mm_srli_epi32(fy, 1)), mask15);
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + 4 * x));
        __m256i out[2];
        for (int odd = 0; odd < 2; ++odd) {
            auto widen = [&](__m256i v) __attribute__((target("avx2"))) {
                return odd == 0 ? _mm256_unpacklo_epi16(v, zero) : _mm256_unpackhi_epi16(v, zero);
            };
            const __m256i pick = odd == 0 ? pick_even : pick_odd;
            const __m256i w = _mm256_permutevar8x32_epi32(wx, pick);
            const __m256i h = _mm256_permutevar8x32_epi32(wy, pick);
            const __m256i t = lerp(_mm256_unpacklo_epi16(top[odd], zero),
                                   _mm256_unpackhi_epi16(top[odd], zero), w);
            const __m256i b = lerp(_mm256_unpacklo_epi16(bottom[odd], zero),
                                   _mm256_unpackhi_epi16(bottom[odd], zero), w);
            const __m256i s = lerp(t, b, h);
            const __m256i inv = _mm256_sub_epi32(max16, _mm256_shuffle_epi32(s, 0xFF));
            __m256i m = _mm256_add_epi32(_mm256_mullo_epi32(widen(d), inv), half);
            m = _mm256_srli_epi32(_mm256_add_epi32(m, _mm256_srli_epi32(m, 16)), 16);
            out[odd] = _mm256_min_epu32(_mm256_add_epi32(s, m), max16);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * x),
                            _mm256_packus_epi32(out[0], out[1]));
        fx = _mm_add_epi32(fx, step_x);
        fy = _mm_add_epi32(fy, step_y);
    }
    const auto* bytes = src.inq_data_RO();
    for (; x < r.hi; ++x) {
        const int32_t px = r.bx + x * r.sx, py = r.by + x * r.sy;
        const auto* t =
            reinterpret_cast<const uint16_t*>(bytes + (py >> 16) * stride + (px >> 16) * 8);
        const auto* b = reinterpret_cast<const uint16_t*>(bytes + (py >> 16) * stride + stride +
                                                          (px >> 16) * 8);
        const int64_t wx = (px >> 1) & 32767, wy = (py >> 1) & 32767;
        uint16_t* d = dst + 4 * x;
        int64_t s[4];
        for (int c = 0; c < 4; ++c) {
            const int64_t top = t[c] + (((t[4 + c] - t[c]) * wx + 16384) >> 15);
            const int64_t bot = b[c] + (((b[4 + c] - b[c]) * wx + 16384) >> 15);
            s[c] = top + (((bot - top) * wy + 16384) >> 15);
        }
        for (int c = 0; c < 4; ++c) {
            const int64_t m = d[c] * (65535 - s[3]) + 32768;
            d[c] = static_cast<uint16_t>(std::min<int64_t>(65535, s[c] + ((m + (m >> 16)) >> 16)));
        }
    }
}

void BM_ReferenceFrame(benchmark::State& state) {
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("the reference kernel needs AVX2");
        return;
    }
    const int bits = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    Scene& s = scene(bits);
    PixelParallel::set_thread_limit(threads);
    for (auto _ : state) {
        state.PauseTiming();
        s.frame.set_colour(KRVColour(0.1, 0.1, 0.1, 1));
        state.ResumeTiming();
        for (int i = 0; i < kLayers; ++i) {
            const LayerPlacement p = placement(i);
            const KRVPixmap& layer = *s.layers[i];
            PixelParallel::for_range(kHeight, 4, [&](int begin, int end) {
                for (int y = begin; y < end; ++y) {
                    const RefRow r = ref_row(p, y, layer);
                    if (bits == 8) {
                        ref_row8(layer, r, s.frame.inq_row(y));
                    } else {
                        ref_row16(layer, r, reinterpret_cast<uint16_t*>(s.frame.inq_row(y)));
                    }
                }
            });
        }
        benchmark::DoNotOptimize(s.frame.inq_data());
    }
    PixelParallel::set_thread_limit(0);
    state.counters["machine_threads"] = PixelParallel::inq_hardware_threads();
}

// 8 bits, the whole-pixel "over" of one row written for this job alone:
// eight pixels a step, opaque blocks stored, empty ones skipped, the rest
// dst = s + d (255 - a) / 255.
__attribute__((target("avx2"))) void ref_over_row8(const uint8_t* src, int n, uint8_t* dst) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ones = _mm256_set1_epi8(static_cast<char>(0xFF));
    const __m256i spread = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15,
                                            3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    const __m256i c128 = _mm256_set1_epi16(128);
    const __m256i c257 = _mm256_set1_epi16(257);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * x));
        const __m256i a = _mm256_shuffle_epi8(s, spread);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, ones)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * x), s);
            continue;
        }
        if (_mm256_testz_si256(s, s)) {
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + 4 * x));
        const __m256i inv = _mm256_xor_si256(a, ones);
        auto half = [&](__m256i dd, __m256i ii) __attribute__((target("avx2"))) {
            return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(dd, ii), c128), c257);
        };
        const __m256i lo = half(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(inv, zero));
        const __m256i hi = half(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(inv, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * x),
                            _mm256_adds_epu8(s, _mm256_packus_epi16(lo, hi)));
    }
    for (; x < n; ++x) {
        const uint32_t a = src[4 * x + 3];
        for (int c = 0; c < 4; ++c) {
            const uint32_t m = dst[4 * x + c] * (255 - a) + 128;
            dst[4 * x + c] =
                static_cast<uint8_t>(std::min(255u, src[4 * x + c] + ((m + (m >> 8)) >> 8)));
        }
    }
}

// The eight layers moved by whole pixels as BM_CompositeMoves moves them
// (subpixel 0), laid by ref_over_row8, the rows shared over the threads:
// what the fast composite's whole-pixel path should be read against.
void BM_ReferenceMoves(benchmark::State& state) {
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("the reference kernel needs AVX2");
        return;
    }
    const int threads = static_cast<int>(state.range(0));
    Scene& s = scene(8);
    PixelParallel::set_thread_limit(threads);
    for (auto _ : state) {
        state.PauseTiming();
        s.frame.set_colour(KRVColour(0.1, 0.1, 0.1, 1));
        state.ResumeTiming();
        for (int i = 0; i < kLayers; ++i) {
            // Column 7 i and 3 i rows down, as lay_moves places layer i.
            const int dx = 7 * i, dy = 3 * i;
            const KRVPixmap& layer = *s.layers[i];
            PixelParallel::for_range(kHeight - dy, 4, [&](int begin, int end) {
                for (int y = begin; y < end; ++y) {
                    ref_over_row8(layer.inq_row_RO(y), kWidth - dx,
                                  s.frame.inq_row(y + dy) + 4 * dx);
                }
            });
        }
        benchmark::DoNotOptimize(s.frame.inq_data());
    }
    PixelParallel::set_thread_limit(0);
    state.counters["machine_threads"] = PixelParallel::inq_hardware_threads();
}

#endif

void BM_CompositeFrame(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    const bool high = state.range(1) != 0;
    const int threads = static_cast<int>(state.range(2));
    Scene& s = scene(bits);
    PixelParallel::set_thread_limit(threads);
    for (auto _ : state) {
        state.PauseTiming();
        s.frame.set_colour(KRVColour(0.1, 0.1, 0.1, 1));
        state.ResumeTiming();
        PixmapImage target(&s.frame);
        target.setHighQuality(high);
        for (int i = 0; i < kLayers; ++i) {
            const LayerPlacement p = placement(i);
            PixmapImage layer(s.layers[i].get());
            layer.compositeAffine(p.x3, p.y3, p.x0, p.y0, p.x1, p.y1, target, 0);
        }
        benchmark::DoNotOptimize(s.frame.inq_data());
    }
    PixelParallel::set_thread_limit(0);
    state.counters["machine_threads"] = PixelParallel::inq_hardware_threads();
}

// The fast composite with the kernels held to one vector width (256 AVX2,
// 512 AVX-512; skipped where the machine lacks it), so that the widths can
// be read against each other and the reference in one run.
void BM_CompositeWidth(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    const int width = static_cast<int>(state.range(1));
    const int threads = static_cast<int>(state.range(2));
    if (AffineKernels::inq_machine_vector_bits() < width) {
        state.SkipWithError("the machine lacks this vector width");
        return;
    }
    AffineKernels::limit_vector_bits(width);
    Scene& s = scene(bits);
    PixelParallel::set_thread_limit(threads);
    for (auto _ : state) {
        state.PauseTiming();
        s.frame.set_colour(KRVColour(0.1, 0.1, 0.1, 1));
        state.ResumeTiming();
        PixmapImage target(&s.frame);
        for (int i = 0; i < kLayers; ++i) {
            const LayerPlacement p = placement(i);
            PixmapImage layer(s.layers[i].get());
            layer.compositeAffine(p.x3, p.y3, p.x0, p.y0, p.x1, p.y1, target, 0);
        }
        benchmark::DoNotOptimize(s.frame.inq_data());
    }
    PixelParallel::set_thread_limit(0);
    AffineKernels::limit_vector_bits(AffineKernels::k_preferred_vector_bits);
}

// Lays the eight layers over target as the moves benchmarks place them:
// moved (7 i, -3 i) pixels, kept in inches, and part of a pixel more; shift
// moves the placement down (for a band whose bottom lies shift rows above
// the frame's).
void lay_moves(Scene& s, PixmapImage& target, double part, double shift) {
    const double frame_dpi = kWidth / 12.0;
    const double layer_dpi = static_cast<float>(frame_dpi);
    const double scale = frame_dpi / layer_dpi;
    for (int i = 0; i < kLayers; ++i) {
        const double ox = ((7.0 * i + part) / frame_dpi) * frame_dpi;
        const double oy = ((-3.0 * i - part) / frame_dpi) * frame_dpi - shift;
        PixmapImage layer(s.layers[i].get());
        layer.compositeAffine(ox, oy, ox, oy + kHeight * scale, ox + kWidth * scale,
                              oy + kHeight * scale, target, 0);
    }
}

// The same moved layers with the kernels held to one vector width (256
// AVX2, 512 AVX-512; skipped where the machine lacks it), to read against
// BM_CompositeMoves, which uses each kernel's preferred width.
void BM_CompositeMovesWidth(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    if (AffineKernels::inq_machine_vector_bits() < width) {
        state.SkipWithError("the machine lacks this vector width");
        return;
    }
    AffineKernels::limit_vector_bits(width);
    Scene& s = scene(8);
    PixelParallel::set_thread_limit(threads);
    for (auto _ : state) {
        state.PauseTiming();
        s.frame.set_colour(KRVColour(0.1, 0.1, 0.1, 1));
        state.ResumeTiming();
        PixmapImage target(&s.frame);
        lay_moves(s, target, 0.0, 0.0);
        benchmark::DoNotOptimize(s.frame.inq_data());
    }
    PixelParallel::set_thread_limit(0);
    AffineKernels::limit_vector_bits(AffineKernels::k_preferred_vector_bits);
}

// The same eight layers moved, placed as a scene places a frame-sized layer
// stored at 2048 / 12 dots per inch (the resolution kept in single
// precision, as image files keep it) in a 12-inch field at the same
// resolution. Moved by whole pixels (subpixel 0) every corner lands within a
// hair of a whole pixel, never on it; with subpixel 1 the moves are a third
// of a pixel off whole, so every layer is resampled.
void BM_CompositeMoves(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    const bool high = state.range(1) != 0;
    const int threads = static_cast<int>(state.range(2));
    const double part = state.range(3) != 0 ? 1.0 / 3 : 0.0;
    Scene& s = scene(bits);
    PixelParallel::set_thread_limit(threads);
    for (auto _ : state) {
        state.PauseTiming();
        s.frame.set_colour(KRVColour(0.1, 0.1, 0.1, 1));
        state.ResumeTiming();
        PixmapImage target(&s.frame);
        target.setHighQuality(high);
        lay_moves(s, target, part, 0.0);
        benchmark::DoNotOptimize(s.frame.inq_data());
    }
    PixelParallel::set_thread_limit(0);
    state.counters["machine_threads"] = PixelParallel::inq_hardware_threads();
}

// The same moves laid as the compositor lays a frame's waiting layers: a
// band of about 256 KB of the frame's rows at a time, every layer over the
// band before the next band starts, the bands shared over the threads, so
// the band stays in a core's cache while the layers pass over it.
void BM_CompositeMovesBands(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    const bool high = state.range(1) != 0;
    const int threads = static_cast<int>(state.range(2));
    const double part = state.range(3) != 0 ? 1.0 / 3 : 0.0;
    Scene& s = scene(bits);
    PixelParallel::set_thread_limit(threads);
    const int rows = static_cast<int>(
        std::clamp<std::ptrdiff_t>((256 * 1024) / s.frame.inq_bytes_per_row(), 4, kHeight));
    const int bands = (kHeight + rows - 1) / rows;
    for (auto _ : state) {
        state.PauseTiming();
        s.frame.set_colour(KRVColour(0.1, 0.1, 0.1, 1));
        state.ResumeTiming();
        PixelParallel::for_range(bands, 1, [&](int first, int last) {
            for (int b = first; b < last; ++b) {
                const int y0 = b * rows;
                const int y1 = std::min(kHeight, y0 + rows);
                KRVPixmap band(kWidth, y1 - y0, s.frame.inq_samples_per_pixel(),
                               s.frame.inq_bits_per_sample(), s.frame.inq_row(y0), false,
                               s.frame.inq_bytes_per_row());
                PixmapImage target(&band);
                target.setHighQuality(high);
                // The band's bottom lies kHeight - y1 rows above the frame's.
                lay_moves(s, target, part, kHeight - y1);
            }
        });
        benchmark::DoNotOptimize(s.frame.inq_data());
    }
    PixelParallel::set_thread_limit(0);
    state.counters["machine_threads"] = PixelParallel::inq_hardware_threads();
}

// On a shared machine the fastest of several runs is the figure to compare;
// the mean and spread are reported alongside.
void fastest_of_five(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->ComputeStatistics(
            "min",
            [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(BM_CompositeFrame)
    ->ArgNames({"bits", "high", "threads"})
    ->ArgsProduct({{8, 16}, {0, 1}, {1, 0}})
    ->Apply(fastest_of_five);
BENCHMARK(BM_CompositeMoves)
    ->ArgNames({"bits", "high", "threads", "subpixel"})
    ->ArgsProduct({{8}, {0, 1}, {1, 0}, {0, 1}})
    ->Apply(fastest_of_five);
BENCHMARK(BM_CompositeMovesBands)
    ->ArgNames({"bits", "high", "threads", "subpixel"})
    ->ArgsProduct({{8}, {0, 1}, {1, 0}, {0, 1}})
    ->Apply(fastest_of_five);
BENCHMARK(BM_CompositeWidth)
    ->ArgNames({"bits", "width", "threads"})
    ->ArgsProduct({{8, 16}, {256, 512}, {1, 0}})
    ->Apply(fastest_of_five);
BENCHMARK(BM_CompositeMovesWidth)
    ->ArgNames({"width", "threads"})
    ->ArgsProduct({{256, 512}, {1, 0}})
    ->Apply(fastest_of_five);
#ifdef BENCH_REFERENCE_KERNEL
BENCHMARK(BM_ReferenceFrame)
    ->ArgNames({"bits", "threads"})
    ->ArgsProduct({{8, 16}, {1, 0}})
    ->Apply(fastest_of_five);
BENCHMARK(BM_ReferenceMoves)->ArgNames({"threads"})->Arg(1)->Arg(0)->Apply(fastest_of_five);
#endif

BENCHMARK_MAIN();

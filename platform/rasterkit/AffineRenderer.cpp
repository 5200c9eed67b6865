#include "platform/rasterkit/AffineRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
#include <memory>
#include <vector>

#include "platform/rasterkit/AffineKernels.h"
#include "platform/rasterkit/PixelParallel.h"
#include "platform/rasterkit/PixelRows.h"
#include "platform/rasterkit/PixelScratch.h"

namespace {

std::atomic<bool> g_vector_kernels{true};

// Pixels sampled per pass into a row buffer before they are blended.
constexpr int kChunk = 512;

// One source axis of an area-averaging reduction by a factor k >= 1: output
// pixel i is the mean of the source over [i k, (i + 1) k), the part beyond
// the image counting as transparent. Every output pixel has the same number
// of taps (`taps`, padded with zero weights), so the filter loops have a
// fixed shape.
struct AxisWeights {
    int taps = 1;
    std::vector<int> first;      // first source index of each output pixel
    std::vector<float> weights;  // taps per output pixel

    AxisWeights(int src_size, double k, int out_size) {
        first.resize(out_size);
        // Overlaps thinner than kSlack are rounding noise, not a tap: an
        // edge that should fall exactly on a pixel boundary must not add a
        // tap of weight ~0 to every output pixel.
        constexpr double kSlack = 1e-7;
        auto span_of = [&](int i, double* a, double* b, int* j0, int* j1) {
            *a = i * k;
            *b = std::min((i + 1) * k, double(src_size));
            *j0 = std::clamp(static_cast<int>(std::floor(*a + kSlack)), 0, src_size - 1);
            *j1 = std::max(*j0 + 1, std::min(src_size, static_cast<int>(std::ceil(*b - kSlack))));
        };
        for (int i = 0; i < out_size; ++i) {
            double a, b;
            int j0, j1;
            span_of(i, &a, &b, &j0, &j1);
            taps = std::max(taps, j1 - j0);
        }
        weights.assign(static_cast<size_t>(out_size) * taps, 0.0f);
        for (int i = 0; i < out_size; ++i) {
            double a, b;
            int j0, j1;
            span_of(i, &a, &b, &j0, &j1);
            first[i] = j0;
            for (int t = 0; t < j1 - j0; ++t) {
                const double lo = std::max(a, double(j0 + t));
                const double hi = std::min(b, double(j0 + t + 1));
                if (hi > lo) {
                    weights[static_cast<size_t>(i) * taps + t] = static_cast<float>((hi - lo) / k);
                }
            }
        }
    }
};

// A pixel's four samples as floats; GCC and Clang map the arithmetic on it
// to vector instructions on every target.
typedef float Px4 __attribute__((vector_size(16)));

typedef int32_t I32x4 __attribute__((vector_size(16)));
typedef uint8_t U8x4 __attribute__((vector_size(4)));
typedef uint16_t U16x4 __attribute__((vector_size(8)));

// One row of colour-and-alpha samples as floats.
void row_to_float(const unsigned char* row, int bps, int n, Px4* out) {
    if (bps == 8) {
        for (int i = 0; i < n; ++i, row += 4) {
            U8x4 v;
            std::memcpy(&v, row, 4);
            out[i] = __builtin_convertvector(v, Px4);
        }
    } else {
        for (int i = 0; i < n; ++i, row += 8) {
            U16x4 v;
            std::memcpy(&v, row, 8);
            out[i] = __builtin_convertvector(v, Px4);
        }
    }
}

// Rounds, and holds alpha to the sample range and colour to [0, alpha].
template <typename T>
void float_to_row(const Px4* in, int n, float maxv, T* out) {
    typedef T Tx4 __attribute__((vector_size(4 * sizeof(T))));
    const Px4 zero{0, 0, 0, 0};
    const Px4 half{0.5f, 0.5f, 0.5f, 0.5f};
    for (int i = 0; i < n; ++i, out += 4) {
        Px4 r = in[i] + half;
        r = r > zero ? r : zero;
        const float a = std::min(r[3], maxv + 0.5f);
        const Px4 av{a, a, a, a};
        r = r < av ? r : av;
        const Tx4 q = __builtin_convertvector(__builtin_convertvector(r, I32x4), Tx4);
        std::memcpy(out, &q, sizeof(q));
    }
}

// The row steps of the reduction: the generic forms above and below, and
// forms for AVX2 that do the same float operations in the same order.
void hfilter(const Px4* line, const AxisWeights& ax, int rw, Px4* out) {
    const int tx = ax.taps;
    const float* wt = ax.weights.data();
    for (int o = 0; o < rw; ++o, wt += tx) {
        const Px4* px = &line[ax.first[o]];
        Px4 sum = px[0] * wt[0];
        for (int t = 1; t < tx; ++t) {
            sum += px[t] * wt[t];
        }
        out[o] = sum;
    }
}

void vfilter(const Px4* const* rows, const float* wy, int ty, int rw, Px4* acc) {
    for (int k = 0; k < rw; ++k) {
        Px4 sum = rows[0][k] * wy[0];
        for (int j = 1; j < ty; ++j) {
            sum += rows[j][k] * wy[j];
        }
        acc[k] = sum;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define RASTERKIT_REDUCE_AVX2 1

bool reduce_has_avx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

__attribute__((target("avx2"))) void row_to_float_avx2(const unsigned char* row, int bps, int n,
                                                       Px4* out) {
    auto* o = reinterpret_cast<float*>(out);
    int i = 0;
    if (bps == 8) {
        for (; i + 2 <= n; i += 2) {
            const __m256i v = _mm256_cvtepu8_epi32(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * i)));
            _mm256_storeu_ps(o + 4 * i, _mm256_cvtepi32_ps(v));
        }
    } else {
        for (; i + 2 <= n; i += 2) {
            const __m256i v = _mm256_cvtepu16_epi32(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 8 * i)));
            _mm256_storeu_ps(o + 4 * i, _mm256_cvtepi32_ps(v));
        }
    }
    if (i < n) {
        row_to_float(row + i * (bps / 2), bps, n - i, out + i);
    }
}

__attribute__((target("avx2"))) void hfilter_avx2(const Px4* line, const AxisWeights& ax, int rw,
                                                  Px4* out) {
    const int tx = ax.taps;
    const float* wt = ax.weights.data();
    int o = 0;
    for (; o + 2 <= rw; o += 2, wt += 2 * tx) {
        // Output o in the low lane, o + 1 in the high.
        const Px4* pa = &line[ax.first[o]];
        const Px4* pb = &line[ax.first[o + 1]];
        __m256 sum = _mm256_setzero_ps();
        for (int t = 0; t < tx; ++t) {
            const __m256 v = _mm256_insertf128_ps(
                _mm256_castps128_ps256(_mm_loadu_ps(reinterpret_cast<const float*>(pa + t))),
                _mm_loadu_ps(reinterpret_cast<const float*>(pb + t)), 1);
            const __m256 wv = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_set1_ps(wt[t])),
                                                   _mm_set1_ps(wt[tx + t]), 1);
            sum = t == 0 ? _mm256_mul_ps(v, wv) : _mm256_add_ps(sum, _mm256_mul_ps(v, wv));
        }
        _mm256_storeu_ps(reinterpret_cast<float*>(out + o), sum);
    }
    for (; o < rw; ++o, wt += tx) {
        const Px4* px = &line[ax.first[o]];
        Px4 sum = px[0] * wt[0];
        for (int t = 1; t < tx; ++t) {
            sum += px[t] * wt[t];
        }
        out[o] = sum;
    }
}

__attribute__((target("avx2"))) void vfilter_avx2(const Px4* const* rows, const float* wy, int ty,
                                                  int rw, Px4* acc) {
    const int n = 4 * rw;
    auto* out = reinterpret_cast<float*>(acc);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256 sum = _mm256_mul_ps(_mm256_loadu_ps(reinterpret_cast<const float*>(rows[0]) + k),
                                   _mm256_set1_ps(wy[0]));
        for (int j = 1; j < ty; ++j) {
            sum = _mm256_add_ps(
                sum, _mm256_mul_ps(_mm256_loadu_ps(reinterpret_cast<const float*>(rows[j]) + k),
                                   _mm256_set1_ps(wy[j])));
        }
        _mm256_storeu_ps(out + k, sum);
    }
    for (int px = k / 4; px < rw; ++px) {
        Px4 sum = rows[0][px] * wy[0];
        for (int j = 1; j < ty; ++j) {
            sum += rows[j][px] * wy[j];
        }
        acc[px] = sum;
    }
}

// float_to_row for four pixels at a time.
__attribute__((target("avx2"))) inline __m256i round_and_hold(__m256 v, __m256 maxa) {
    __m256 r = _mm256_max_ps(_mm256_add_ps(v, _mm256_set1_ps(0.5f)), _mm256_setzero_ps());
    const __m256 a = _mm256_min_ps(_mm256_permute_ps(r, 0xFF), maxa);
    r = _mm256_min_ps(r, a);
    return _mm256_cvttps_epi32(r);
}

__attribute__((target("avx2"))) void float_to_row_avx2(const Px4* in, int n, int bps,
                                                       unsigned char* out) {
    const auto* f = reinterpret_cast<const float*>(in);
    const __m256 maxa = _mm256_set1_ps((bps == 8 ? 255.0f : 65535.0f) + 0.5f);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256i a = round_and_hold(_mm256_loadu_ps(f + 4 * i), maxa);      // p0 | p1
        const __m256i b = round_and_hold(_mm256_loadu_ps(f + 4 * i + 8), maxa);  // p2 | p3
        const __m256i words = _mm256_packus_epi32(a, b);                         // [p0 p2 | p1 p3]
        if (bps == 8) {
            const __m256i bytes = _mm256_packus_epi16(words, words);
            const __m256i ordered =
                _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i),
                             _mm256_castsi256_si128(ordered));
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * i),
                                _mm256_permute4x64_epi64(words, 0xD8));
        }
    }
    if (i < n) {
        if (bps == 8) {
            float_to_row(in + i, n - i, 255.0f, out + 4 * i);
        } else {
            float_to_row(in + i, n - i, 65535.0f, reinterpret_cast<uint16_t*>(out + 8 * i));
        }
    }
}

#endif

// Reduces a colour-and-alpha pixmap by the factors kx, ky (each >= 1) with
// exact area averaging: separable, horizontal then vertical, in floats. Each
// thread filters the source rows its output rows need into a small ring, so
// the intermediate image is never held whole. Null when memory runs out.
std::unique_ptr<PixelScratch::Pixmap> reduce(const KRVPixmap& src, double kx, double ky, bool vec) {
    const int w = src.inq_width();
    const int h = src.inq_height();
    const int bps = src.inq_bits_per_sample();
    const int rw = std::max(1, static_cast<int>(std::ceil(w / kx - 1e-9)));
    const int rh = std::max(1, static_cast<int>(std::ceil(h / ky - 1e-9)));
    const AxisWeights ax(w, kx, rw);
    const AxisWeights ay(h, ky, rh);
    auto scratch = std::make_unique<PixelScratch::Pixmap>(rw, rh, bps);
    KRVPixmap* out = &scratch->get();
    if (!out->inq_is_valid()) {
        return nullptr;
    }
    const int tx = ax.taps;
    const int ty = ay.taps;
#ifdef RASTERKIT_REDUCE_AVX2
    const bool avx2 = vec && reduce_has_avx2();
#else
    const bool avx2 = false;
    (void)vec;
#endif
    PixelParallel::for_range(rh, 8, [&](int begin, int end) {
        // Filtered source rows, one slot per row a window of ty rows can
        // hold, plus a zero row for taps past the image's last row.
        const int slots = ty + 1;
        std::vector<Px4> ring(static_cast<size_t>(rw) * slots);
        std::vector<int> ring_row(slots, -1);
        const std::vector<Px4> zero_row(rw, Px4{0, 0, 0, 0});
        // The source row with room for taps beyond its end (weighted 0).
        std::vector<Px4> line(static_cast<size_t>(w) + tx, Px4{0, 0, 0, 0});
        std::vector<const Px4*> rows(ty);
        std::vector<Px4> acc(rw);
        auto filtered_row = [&](int r) -> const Px4* {
            if (r >= h) {
                return zero_row.data();
            }
            const int slot = r % slots;
            Px4* f = &ring[static_cast<size_t>(rw) * slot];
            if (ring_row[slot] == r) {
                return f;
            }
#ifdef RASTERKIT_REDUCE_AVX2
            if (avx2) {
                row_to_float_avx2(src.inq_row_RO(r), bps, w, line.data());
                hfilter_avx2(line.data(), ax, rw, f);
                ring_row[slot] = r;
                return f;
            }
#endif
            row_to_float(src.inq_row_RO(r), bps, w, line.data());
            hfilter(line.data(), ax, rw, f);
            ring_row[slot] = r;
            return f;
        };
        for (int i = begin; i < end; ++i) {
            for (int j = 0; j < ty; ++j) {
                rows[j] = filtered_row(ay.first[i] + j);
            }
            const float* wy = &ay.weights[static_cast<size_t>(i) * ty];
#ifdef RASTERKIT_REDUCE_AVX2
            if (avx2) {
                vfilter_avx2(rows.data(), wy, ty, rw, acc.data());
                float_to_row_avx2(acc.data(), rw, bps, out->inq_row(i));
                continue;
            }
#endif
            vfilter(rows.data(), wy, ty, rw, acc.data());
            if (bps == 8) {
                float_to_row(acc.data(), rw, 255.0f, out->inq_row(i));
            } else {
                float_to_row(acc.data(), rw, 65535.0f,
                             reinterpret_cast<uint16_t*>(out->inq_row(i)));
            }
        }
    });
    return scratch;
}

bool finite(const Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The columns X (as reals) where lo < c + (X + cx) k < hi, widened by
// `slack` columns on each side; [lo_x, hi_x] comes back empty (lo_x > hi_x)
// when no column qualifies.
void columns_between(double c, double k, double cx, double lo, double hi, double slack,
                     double* lo_x, double* hi_x) {
    if (k == 0) {
        if (!(c > lo - 1e-9 && c < hi + 1e-9)) {
            *lo_x = 1;
            *hi_x = 0;
        }
        return;
    }
    double a = (lo - c) / k - cx;
    double b = (hi - c) / k - cx;
    if (a > b) {
        std::swap(a, b);
    }
    *lo_x = std::max(*lo_x, a - slack);
    *hi_x = std::min(*hi_x, b + slack);
}

// How much of each target pixel the placed image covers, from the pixel
// centre's distances to the image's four edges in target pixels: along each
// pair of opposite edges the overlap of the pixel's unit extent with the strip
// between them, the two overlaps multiplied. Exact for axis-aligned edges,
// close otherwise; interior pixels get exactly full coverage.
struct Coverage {
    double cu = 0, cv = 0;  // u, v (source pixels, v downwards) at t = 0
    double ku = 0, kv = 0;  // their change per target column
    double iu = 0, iv = 0;  // target pixels per unit of u, of v, across an edge
    double w = 0, h = 0;    // source size
    double cx = 0;          // t = X + cx

    static double overlap(double d_low, double d_high) {
        return std::clamp(std::min(d_low, 0.5) + std::min(d_high, 0.5), 0.0, 1.0);
    }
    // Coverage in 1/256.
    int at(int x) const {
        const double t = static_cast<double>(x) + cx;
        const double u = cu + t * ku;
        const double v = cv + t * kv;
        const double c = overlap(u * iu, (w - u) * iu) * overlap(v * iv, (h - v) * iv);
        // c is in [0, 1]: adding a half and truncating rounds it.
        return static_cast<int>(c * 256 + 0.5);
    }
};

// Scales premultiplied samples by a coverage in 1/256.
template <typename T>
void scale_by_coverage(T* px, int cov) {
    for (int c = 0; c < 4; ++c) {
        px[c] = static_cast<T>((uint32_t{px[c]} * static_cast<uint32_t>(cov) + 128) >> 8);
    }
}

}  // namespace

void AffineRenderer::set_use_vector_kernels(bool on) {
    g_vector_kernels.store(on);
}
bool AffineRenderer::inq_use_vector_kernels() {
    return g_vector_kernels.load();
}

bool AffineRenderer::whole_pixel_offset(int w, int h, const Vector2& p3, const Vector2& p0,
                                        const Vector2& p1, int target_height, IntVector2* at) {
    // So is a placement within kWholePixelTolerance of one at every corner
    // (the affine map then moves no point of the image further than that).
    const double wx = std::nearbyint(p0.x);
    const double wy = std::nearbyint(p0.y);
    const Vector2 p2 = p1 + (p3 - p0);
    auto near = [](double v, double want) { return std::fabs(v - want) <= kWholePixelTolerance; };
    if (!(std::fabs(wx) < 1e9 && std::fabs(wy) < 1e9 && near(p0.x, wx) && near(p0.y, wy) &&
          near(p1.x, wx + w) && near(p1.y, wy) && near(p3.x, wx) && near(p3.y, wy - h) &&
          near(p2.x, wx + w) && near(p2.y, wy - h))) {
        return false;
    }
    *at = IntVector2(static_cast<int>(wx), static_cast<int>(target_height - wy));
    return true;
}

bool AffineRenderer::render(const KRVPixmap& src, const Vector2& p3, const Vector2& p0,
                            const Vector2& p1, KRVPixmap& dst, bool high_quality, Mode mode) {
    if (!finite(p3) || !finite(p0) || !finite(p1)) {
        return false;
    }
    const Vector2 across = p1 - p0;
    const Vector2 down = p3 - p0;
    const double cross = across.cross(down);
    // Collinear or coincident points span no area: nothing can be drawn and
    // the placement has no inverse.
    if (!(std::fabs(cross) > 1e-12 * across.length() * down.length()) || !std::isfinite(cross)) {
        return false;
    }
    if (src.is_empty() || dst.is_empty() || !src.inq_is_valid() || !dst.inq_is_valid()) {
        return true;
    }
    const int w = src.inq_width();
    const int h = src.inq_height();
    const int tw = dst.inq_width();
    const int th = dst.inq_height();

    // A whole-pixel translation at unit scale is a plain copy or blend.
    IntVector2 at;
    if (whole_pixel_offset(w, h, p3, p0, p1, th, &at)) {
        if (mode == kReplace) {
            dst.copy(src, at);
        } else {
            dst.composite(src, at);
        }
        return true;
    }

    // Quick reject of placements that miss the target entirely.
    const Vector2 p2 = p1 + down;
    const double minx = std::min({p0.x, p1.x, p2.x, p3.x});
    const double maxx = std::max({p0.x, p1.x, p2.x, p3.x});
    const double miny = std::min({p0.y, p1.y, p2.y, p3.y});
    const double maxy = std::max({p0.y, p1.y, p2.y, p3.y});
    if (maxx < -1 || minx > tw + 1 || maxy < -1 || miny > th + 1) {
        return true;
    }

    // Inverse of the placement: target point -> source (u, v), v downwards.
    const double ax = across.x / w, ay = across.y / w;
    const double bx = down.x / h, by = down.y / h;
    const double det = ax * by - ay * bx;
    const double ku0_x = by / det;
    const double ku0_y = -bx / det;
    const double kv0_x = -ay / det;
    const double kv0_y = ax / det;
    double ku_x = ku0_x, ku_y = ku0_y, kv_x = kv0_x, kv_y = kv0_y;

    const int bps = dst.inq_bits_per_sample();
    // The kernels read colour and alpha at the target's depth, from pixels
    // that drawing does not change.
    std::unique_ptr<PixelScratch::Pixmap> converted;
    const KRVPixmap* source = &src;
    if (src.inq_samples_per_pixel() != 4 || src.inq_bits_per_sample() != bps || &src == &dst) {
        converted = std::make_unique<PixelScratch::Pixmap>(w, h, bps);
        if (!converted->get().inq_is_valid()) {
            return false;
        }
        converted->get().copy(src, 0, 0);
        source = &converted->get();
    }
    // High quality: a placement that shrinks the image along either source
    // axis first has the source reduced by area averaging to the target's
    // scale, then sampled bilinearly (the averaging already removed what
    // could alias); one that does not shrink is sampled bicubically.
    std::unique_ptr<PixelScratch::Pixmap> reduced;
    bool bicubic = false;
    if (high_quality) {
        // Source pixels per target pixel along each source axis.
        const double kx = std::hypot(ku_x, ku_y);
        const double ky = std::hypot(kv_x, kv_y);
        const double fx = kx > 1 + kShrinkTolerance ? kx : 1;
        const double fy = ky > 1 + kShrinkTolerance ? ky : 1;
        if (fx > 1 || fy > 1) {
            reduced = reduce(*source, fx, fy, g_vector_kernels.load());
            if (!reduced) {
                return false;
            }
            source = &reduced->get();
            ku_x /= fx;
            ku_y /= fx;
            kv_x /= fy;
            kv_y /= fy;
        } else {
            bicubic = true;
        }
    }

    AffineKernels::Source s;
    s.data = source->inq_data_RO();
    s.stride = source->inq_bytes_per_row();
    s.width = source->inq_width();
    s.height = source->inq_height();
    s.limit = std::max(s.width, s.height) + 2.0;

    const bool vec = g_vector_kernels.load();
    // The reference kernels also take the few pixels of an edge: they have
    // no set-up to pay for so short a run, and give the same samples.
    const AffineKernels::Kernel8 plain8 =
        bicubic ? AffineKernels::bicubic8 : AffineKernels::bilinear8;
    const AffineKernels::Kernel16 plain16 =
        bicubic ? AffineKernels::bicubic16 : AffineKernels::bilinear16;
    constexpr int kShortRun = 16;
    AffineKernels::Kernel8 k8 = plain8;
    AffineKernels::Kernel16 k16 = plain16;
    if (vec) {
        if (auto k =
                bicubic ? AffineKernels::vector_bicubic8() : AffineKernels::vector_bilinear8()) {
            k8 = k;
        }
        if (auto k =
                bicubic ? AffineKernels::vector_bicubic16() : AffineKernels::vector_bilinear16()) {
            k16 = k;
        }
    }
    const int dspp = dst.inq_samples_per_pixel();
    const int dbpp = dst.inq_bytes_per_pixel();
    // Bilinear samples laid over a colour-and-alpha target are blended as
    // they are made.
    AffineKernels::KernelOver8 fused8 = nullptr;
    AffineKernels::KernelOver16 fused16 = nullptr;
    if (vec && !bicubic && dspp == 4 && mode == kOver) {
        if (bps == 8) {
            fused8 = AffineKernels::vector_bilinear8_over();
        } else {
            fused16 = AffineKernels::vector_bilinear16_over();
        }
    }
    const double cx = 0.5 - p0.x;
    // Edges are measured on the placement itself, before any reduction.
    const double gu = std::hypot(ku0_x, ku0_y);
    const double gv = std::hypot(kv0_x, kv0_y);

    // Blends n sampled pixels (4 samples each at the target's depth) into
    // the target from column x.
    auto blend = [&](const void* samples, int n, unsigned char* target) {
        const auto* b = static_cast<const unsigned char*>(samples);
        if (mode == kReplace) {
            PixelRows::convert(b, 4, bps, n, target, dspp, bps);
        } else if (dspp == 4 && bps == 8) {
            PixelRows::over_rgba8(b, n, target);
        } else if (dspp == 4) {
            PixelRows::over_rgba16(static_cast<const uint16_t*>(samples), n,
                                   reinterpret_cast<uint16_t*>(target));
        } else {
            PixelRows::over(b, 4, bps, n, target, dspp, bps);
        }
    };

    // Where the sampling will be three target rows on (a row down the
    // target moves the sample point by (-ku_y, -kv_y) in the source).
    std::ptrdiff_t ahead = 0;
    if (std::fabs(ku_y) < 64 && std::fabs(kv_y) < 64) {
        ahead = std::lround(-3 * kv_y) * s.stride + std::lround(-3 * ku_y) * 4 * (bps / 8);
    }
    PixelParallel::for_range(th, 4, [&](int begin, int end) {
        alignas(64) uint16_t buffer[kChunk * 4];
        for (int y = begin; y < end; ++y) {
            const double dy = (th - y) - 0.5 - p0.y;
            AffineKernels::Row row;
            row.ru = dy * ku_y - 0.5;
            row.rv = dy * kv_y - 0.5;
            row.ku = ku_x;
            row.kv = kv_x;
            row.cx = cx;
            row.ahead = ahead;
            AffineKernels::prepare(row);
            Coverage cov;
            cov.cu = dy * ku0_y;
            cov.cv = dy * kv0_y;
            cov.ku = ku0_x;
            cov.kv = kv0_x;
            cov.iu = 1 / gu;
            cov.iv = 1 / gv;
            cov.w = w;
            cov.h = h;
            cov.cx = cx;
            // Columns the image touches at all...
            double lo = 0, hi = tw;
            columns_between(cov.cu, cov.ku, cx, -0.5 * gu, w + 0.5 * gu, 2, &lo, &hi);
            columns_between(cov.cv, cov.kv, cx, -0.5 * gv, h + 0.5 * gv, 2, &lo, &hi);
            if (!(hi > lo)) {
                continue;
            }
            int xa = static_cast<int>(std::floor(std::clamp(lo, 0.0, double(tw))));
            int xb = static_cast<int>(std::ceil(std::clamp(hi, 0.0, double(tw))));
            while (xa < xb && cov.at(xa) == 0) {
                ++xa;
            }
            while (xb > xa && cov.at(xb - 1) == 0) {
                --xb;
            }
            if (xa >= xb) {
                continue;
            }
            // ...and, safely inside those, the ones it covers fully.
            double ilo = xa, ihi = xb;
            columns_between(cov.cu, cov.ku, cx, 0.5 * gu, w - 0.5 * gu, -1, &ilo, &ihi);
            columns_between(cov.cv, cov.kv, cx, 0.5 * gv, h - 0.5 * gv, -1, &ilo, &ihi);
            int ia = xa, ib = xa;
            if (ihi > ilo) {
                ia = std::clamp(static_cast<int>(std::ceil(ilo)), xa, xb);
                ib = std::clamp(static_cast<int>(std::floor(ihi)), ia, xb);
            }
            // Those bounds keep a column's slack; the fully covered pixels
            // next to them go with the inside too, where scaling by full
            // coverage (which changes no sample) costs nothing.
            for (int k = 0; k < 4 && ia > xa && cov.at(ia - 1) == 256; ++k) {
                --ia;
            }
            for (int k = 0; k < 4 && ib < xb && cov.at(ib) == 256; ++k) {
                ++ib;
            }
            unsigned char* out_row = dst.inq_row(y);
            // Edge pixels, scaled by their coverage. Laid over the target,
            // an uncovered pixel's sample scales to nothing and leaves the
            // target as it was; replacing, it is skipped.
            auto edge_run = [&](int x0, int x1) {
                int cover[kChunk];
                for (int x = x0; x < x1; x += kChunk) {
                    const int n = std::min(kChunk, x1 - x);
                    for (int i = 0; i < n; ++i) {
                        cover[i] = cov.at(x + i);
                    }
                    if (bps == 8) {
                        auto* px = reinterpret_cast<uint8_t*>(buffer);
                        (n < kShortRun ? plain8 : k8)(s, row, x, n, px);
                        for (int i = 0; i < n; ++i) {
                            scale_by_coverage(px + 4 * i, cover[i]);
                        }
                    } else {
                        (n < kShortRun ? plain16 : k16)(s, row, x, n, buffer);
                        for (int i = 0; i < n; ++i) {
                            scale_by_coverage(buffer + 4 * i, cover[i]);
                        }
                    }
                    unsigned char* out = out_row + std::ptrdiff_t{x} * dbpp;
                    if (mode == kOver) {
                        blend(buffer, n, out);
                        continue;
                    }
                    const int sample_bytes = 4 * (bps / 8);
                    for (int i = 0; i < n; ++i) {
                        if (cover[i] > 0) {
                            blend(reinterpret_cast<const unsigned char*>(buffer) + i * sample_bytes,
                                  1, out + std::ptrdiff_t{i} * dbpp);
                        }
                    }
                }
            };
            edge_run(xa, ia);
            if (fused8) {
                fused8(s, row, ia, ib - ia, out_row + std::ptrdiff_t{ia} * dbpp);
            } else if (fused16) {
                fused16(s, row, ia, ib - ia,
                        reinterpret_cast<uint16_t*>(out_row + std::ptrdiff_t{ia} * dbpp));
            } else {
                for (int x = ia; x < ib; x += kChunk) {
                    const int n = std::min(kChunk, ib - x);
                    if (bps == 8) {
                        k8(s, row, x, n, reinterpret_cast<uint8_t*>(buffer));
                    } else {
                        k16(s, row, x, n, buffer);
                    }
                    blend(buffer, n, out_row + std::ptrdiff_t{x} * dbpp);
                }
            }
            edge_run(ib, xb);
        }
    });
    return true;
}

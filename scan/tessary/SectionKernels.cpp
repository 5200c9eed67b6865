/*
 * Lays a run of source pixels over canvas pixels, either replacing them or mixing them by a weight
 * per pixel. The overloads fix the sample width through their pointer type, copy_any and blend_any
 * drop empty or null runs, and copy_for and blend_for pick the kernel instantiated for that pair
 * of pixel layouts. The choice is made once per run, so the layout tests inside the pixel loops
 * are settled at compile time. No state is kept between calls, but several kernels read dst, which
 * must therefore already hold what lies below.
 */
#include "scan/tessary/SectionKernels.h"

#include <algorithm>
#include <cstring>

namespace {

// Left undefined on purpose for other types, so a kernel for an unsupported sample type fails to
// compile.
template <class T>
struct Sample;
template <>
struct Sample<std::uint8_t> {
    // 8-bit terms stay below 2^32.
    using Acc = std::uint32_t;
    // F is the full sample value: opaque alpha and the sum of the two weights in a blend.
    static constexpr Acc F = 255;
    // G is F + 1 and scales colours while they are divided by their alpha, which can carry a
    // result one past F; the kernels clamp for that.
    static constexpr Acc G = 256;
};
template <>
struct Sample<std::uint16_t> {
    // s x G and its products with a weight need more than 32 bits.
    using Acc = std::uint64_t;
    static constexpr Acc F = 65535;
    static constexpr Acc G = 65536;
};

// Alpha, where present, is the last sample of the pixel, so the kernels find it at index spp - 1.
constexpr bool has_alpha(int spp) {
    return spp == 2 || spp == 4;
}
constexpr int colours(int spp) {
    return spp >= 3 ? 3 : 1;
}

// Colour sample j of a source pixel as the canvas wants it.
template <class T, int SS, int DC>
inline typename Sample<T>::Acc source_colour(const T* s, int j) {
    using Acc = typename Sample<T>::Acc;
    constexpr int SC = colours(SS);
    // A grey source ignores j, which is how one sample fills all three channels of a colour
    // canvas.
    if constexpr (SC == 1) {
        return s[0];
    } else if constexpr (DC == 1) {
        // A colour source over a grey canvas (not made by the splice image's
        // layout rules, but never misread): its luma.
        return (Acc(s[0]) * 299 + Acc(s[1]) * 587 + Acc(s[2]) * 114) / 1000;
    } else {
        return s[j];
    }
}

// Replaces n canvas pixels. Only a source with alpha over a canvas without it reads the old canvas
// values.
template <class T, int SS, int DS>
void copy_kernel(const T* src, std::ptrdiff_t step, T* dst, int n) {
    using Acc = typename Sample<T>::Acc;
    constexpr Acc F = Sample<T>::F;
    constexpr int DC = colours(DS);
    if constexpr (SS == DS) {
        // Equal layouts with packed source pixels can be moved as one block. A negative or wider
        // step must take the loop below. The length is converted to an unsigned type, so n must be
        // positive here, which copy_any ensures.
        if (step == SS) {
            std::memcpy(dst, src, sizeof(T) * static_cast<std::size_t>(n) * SS);
            return;
        }
    }
    for (int i = 0; i < n; ++i, src += step, dst += DS) {
        if constexpr (has_alpha(SS) && !has_alpha(DS)) {
            const Acc t = src[SS - 1];
            for (int j = 0; j < DC; ++j) {
                // The source colour is already multiplied by its alpha, so only the canvas is
                // scaled. With s = 40, t = 51 and a canvas of 200 the result is 40 + 200 * 204 /
                // 255 = 200. The clamp catches a colour larger than its alpha allows, which would
                // otherwise wrap in the cast.
                const Acc v = source_colour<T, SS, DC>(src, j) + Acc(dst[j]) * (F - t) / F;
                dst[j] = static_cast<T>(std::min(v, F));
            }
        } else {
            for (int j = 0; j < DC; ++j) {
                dst[j] = static_cast<T>(source_colour<T, SS, DC>(src, j));
            }
            if constexpr (has_alpha(DS)) {
                if constexpr (has_alpha(SS)) {
                    dst[DS - 1] = src[SS - 1];
                } else {
                    dst[DS - 1] = static_cast<T>(F);
                }
            }
        }
    }
}

// Mixes source and canvas by lower[i]. Where both have alpha, colours are divided by their alpha,
// mixed, then multiplied by the new alpha, because a mix of coverage and a mix of colour are
// separate steps. Divisions round down.
template <class T, int SS, int DS>
void blend_kernel(const T* src, std::ptrdiff_t step, T* dst, int n, const std::uint32_t* lower) {
    using Acc = typename Sample<T>::Acc;
    constexpr Acc F = Sample<T>::F;
    constexpr Acc G = Sample<T>::G;
    constexpr int DC = colours(DS);
    for (int i = 0; i < n; ++i, src += step, dst += DS) {
        // The weight is capped at F because o is unsigned: a larger l would make F - l wrap to a
        // huge value.
        const Acc l = std::min<Acc>(lower[i], F);
        const Acc o = F - l;
        if constexpr (has_alpha(SS) && has_alpha(DS)) {
            const Acc t = src[SS - 1];
            const Acc u = dst[DS - 1];
            // Both alphas are divisors below, so a pixel with either at zero needs its own branch.
            // When both are zero the canvas pixel stays untouched.
            if (t != 0 && u != 0) {
                const Acc v = (l * u + o * t) / F;
                for (int j = 0; j < DC; ++j) {
                    const Acc s = source_colour<T, SS, DC>(src, j);
                    const Acc d = dst[j];
                    // With s = 64, t = 128, d = 100, u = 200 and l = 51, both colours scale to
                    // 128, so mixed is 128; v is 142 and the stored colour 142 * 128 / 255 = 71,
                    // half the new alpha as in both inputs.
                    const Acc mixed = (s * G / t * o + l * (d * G / u)) / F;
                    // The clamp is needed even for ordinary input: opaque white with l = 0 gives
                    // mixed = 256 and 255 * 256 / 255 = 256, which would wrap to 0 in 8 bits.
                    dst[j] = static_cast<T>(std::min(v * mixed / F, F));
                }
                dst[DS - 1] = static_cast<T>(v);
            } else if (t != 0) {
                // Nothing lies on the canvas here, so the source fades towards transparency by its
                // own weight, colour and alpha alike.
                for (int j = 0; j < DC; ++j) {
                    dst[j] = static_cast<T>(source_colour<T, SS, DC>(src, j) * o / F);
                }
                dst[DS - 1] = static_cast<T>(o * t / F);
            } else if (u != 0) {
                // The source is transparent here, so what lies below keeps only its share. The
                // loop runs to DS to scale alpha together with the colours.
                for (int j = 0; j < DS; ++j) {
                    dst[j] = static_cast<T>(l * dst[j] / F);
                }
            }
        } else if constexpr (has_alpha(DS)) {
            const Acc u = dst[DS - 1];
            if (u != 0) {
                // An opaque source counts with alpha F. Its colour needs no division, so the scale
                // is F instead of G, and l = 0 gives back the source exactly.
                const Acc v = (l * u + o * F) / F;
                for (int j = 0; j < DC; ++j) {
                    const Acc s = source_colour<T, SS, DC>(src, j);
                    const Acc d = dst[j];
                    const Acc mixed = (s * o + l * (d * F / u)) / F;
                    dst[j] = static_cast<T>(std::min(v * mixed / F, F));
                }
                dst[DS - 1] = static_cast<T>(v);
            } else {
                for (int j = 0; j < DC; ++j) {
                    dst[j] = static_cast<T>(source_colour<T, SS, DC>(src, j) * o / F);
                }
                dst[DS - 1] = static_cast<T>(o);
            }
        } else if constexpr (has_alpha(SS)) {
            // Laid over the canvas first, then mixed with it.
            const Acc t = src[SS - 1];
            for (int j = 0; j < DC; ++j) {
                const Acc d = dst[j];
                const Acc over = std::min(source_colour<T, SS, DC>(src, j) + d * (F - t) / F, F);
                dst[j] = static_cast<T>((over * o + l * d) / F);
            }
        } else {
            for (int j = 0; j < DC; ++j) {
                const Acc s = source_colour<T, SS, DC>(src, j);
                // The weights add up to F, so the result cannot exceed F and needs no clamp. For s
                // = 200, d = 100 and l = 51 it is (200 * 204 + 51 * 100) / 255 = 180.
                dst[j] = static_cast<T>((s * o + l * Acc(dst[j])) / F);
            }
        }
    }
}

template <class T>
using CopyFn = void (*)(const T*, std::ptrdiff_t, T*, int);
template <class T>
using BlendFn = void (*)(const T*, std::ptrdiff_t, T*, int, const std::uint32_t*);

template <class T, int SS>
CopyFn<T> copy_for(int dst_spp) {
    switch (dst_spp) {
        case 1:
            return &copy_kernel<T, SS, 1>;
        case 2:
            return &copy_kernel<T, SS, 2>;
        case 3:
            return &copy_kernel<T, SS, 3>;
        case 4:
            return &copy_kernel<T, SS, 4>;
        // A null entry makes copy_any leave the canvas as it is for an unsupported sample count;
        // blend_for follows the same rule.
        default:
            return nullptr;
    }
}

template <class T>
CopyFn<T> copy_for(int src_spp, int dst_spp) {
    switch (src_spp) {
        case 1:
            return copy_for<T, 1>(dst_spp);
        case 2:
            return copy_for<T, 2>(dst_spp);
        case 3:
            return copy_for<T, 3>(dst_spp);
        case 4:
            return copy_for<T, 4>(dst_spp);
        default:
            return nullptr;
    }
}

template <class T, int SS>
BlendFn<T> blend_for(int dst_spp) {
    switch (dst_spp) {
        case 1:
            return &blend_kernel<T, SS, 1>;
        case 2:
            return &blend_kernel<T, SS, 2>;
        case 3:
            return &blend_kernel<T, SS, 3>;
        case 4:
            return &blend_kernel<T, SS, 4>;
        default:
            return nullptr;
    }
}

template <class T>
BlendFn<T> blend_for(int src_spp, int dst_spp) {
    switch (src_spp) {
        case 1:
            return blend_for<T, 1>(dst_spp);
        case 2:
            return blend_for<T, 2>(dst_spp);
        case 3:
            return blend_for<T, 3>(dst_spp);
        case 4:
            return blend_for<T, 4>(dst_spp);
        default:
            return nullptr;
    }
}

template <class T>
void copy_any(const T* src, std::ptrdiff_t step, int src_spp, T* dst, int dst_spp, int n) {
    if (n <= 0 || src == nullptr || dst == nullptr) {
        return;
    }
    if (CopyFn<T> fn = copy_for<T>(src_spp, dst_spp)) {
        fn(src, step, dst, n);
    }
}

template <class T>
void blend_any(const T* src, std::ptrdiff_t step, int src_spp, T* dst, int dst_spp, int n,
               const std::uint32_t* lower) {
    if (n <= 0 || src == nullptr || dst == nullptr || lower == nullptr) {
        return;
    }
    if (BlendFn<T> fn = blend_for<T>(src_spp, dst_spp)) {
        fn(src, step, dst, n, lower);
    }
}

}  // namespace

void SectionKernels::copy_run(const std::uint8_t* src, std::ptrdiff_t src_step, int src_spp,
                              std::uint8_t* dst, int dst_spp, int n) {
    copy_any(src, src_step, src_spp, dst, dst_spp, n);
}

void SectionKernels::copy_run(const std::uint16_t* src, std::ptrdiff_t src_step, int src_spp,
                              std::uint16_t* dst, int dst_spp, int n) {
    copy_any(src, src_step, src_spp, dst, dst_spp, n);
}

void SectionKernels::blend_run(const std::uint8_t* src, std::ptrdiff_t src_step, int src_spp,
                               std::uint8_t* dst, int dst_spp, int n, const std::uint32_t* lower) {
    blend_any(src, src_step, src_spp, dst, dst_spp, n, lower);
}

void SectionKernels::blend_run(const std::uint16_t* src, std::ptrdiff_t src_step, int src_spp,
                               std::uint16_t* dst, int dst_spp, int n, const std::uint32_t* lower) {
    blend_any(src, src_step, src_spp, dst, dst_spp, n, lower);
}

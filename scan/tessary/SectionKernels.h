#pragma once
// SectionKernels: the per-pixel work of laying one image section over the
// canvas of a composition (SectionCompositor), for 8-bit and 16-bit samples.
//
// A run is n pixels of one canvas row. The source pixels are read from
// `src`, one pixel every `src_step` samples (negative steps walk backwards,
// as turned sections do); the canvas pixels are packed in `dst`. Source and
// canvas have the same sample width; each has 1 to 4 samples per pixel
// (grey, grey + alpha, colour, colour + alpha). A grey source over a colour
// canvas gives its grey to every colour channel; a source with alpha over a
// canvas without alpha is laid over what the canvas holds. Nothing is
// written outside the n canvas pixels and nothing is read outside the n
// source pixels.
//
// copy_run replaces the canvas pixels by the source's (alpha taken from the
// source, or full when the source has none). blend_run mixes them: lower[i]
// (0 to F, F = 255 or 65535) is the weight of what the canvas already holds
// at pixel i, F - lower[i] that of the source, in integer arithmetic
// (64-bit for 16-bit samples), with the rules for premultiplied alpha
// documented in docs/tessary.md.

#include <cstddef>
#include <cstdint>

class SectionKernels {
  public:
    static void copy_run(const std::uint8_t* src, std::ptrdiff_t src_step, int src_spp,
                         std::uint8_t* dst, int dst_spp, int n);
    static void copy_run(const std::uint16_t* src, std::ptrdiff_t src_step, int src_spp,
                         std::uint16_t* dst, int dst_spp, int n);
    static void blend_run(const std::uint8_t* src, std::ptrdiff_t src_step, int src_spp,
                          std::uint8_t* dst, int dst_spp, int n, const std::uint32_t* lower);
    static void blend_run(const std::uint16_t* src, std::ptrdiff_t src_step, int src_spp,
                          std::uint16_t* dst, int dst_spp, int n, const std::uint32_t* lower);
};

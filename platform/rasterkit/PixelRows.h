#pragma once
// PixelRows: the row kernels behind the pixmap operations: conversion of a
// run of pixels between pixel formats and the "over" blend of premultiplied
// pixels.
//
// The common intermediate form ("wide") is four uint16_t per pixel, red,
// green, blue, alpha, premultiplied, 0 .. 65535. 8-bit samples widen by
// v x 257 and narrow by rounding v / 257, so 8-bit values survive the round
// trip exactly. A format is given as samples per pixel (1 grey, 2 grey and
// alpha, 3 colour, 4 colour and alpha) and bits per sample (8 or 16).
#include <cstdint>

namespace PixelRows {

// n pixels of the given format to wide form (out holds 4 n values).
void load_wide(const unsigned char* src, int spp, int bps, int n, uint16_t* out);
// n wide pixels to the given format. Grey takes the luma (0.299, 0.587,
// 0.114) of the colour; a format without alpha drops it (the premultiplied
// colour stays, as over black).
void store_wide(const uint16_t* in, int n, unsigned char* dst, int spp, int bps);

// Converts n pixels from one format to another (a plain copy when equal).
void convert(const unsigned char* src, int src_spp, int src_bps, int n, unsigned char* dst,
             int dst_spp, int dst_bps);
// dst = src over dst for n pixels of possibly different formats.
void over(const unsigned char* src, int src_spp, int src_bps, int n, unsigned char* dst,
          int dst_spp, int dst_bps);

// The rounded quotients x / 255 (x <= 255 x 255) and x / 65535
// (x <= 65535 x 65535), exact for the whole range.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}
inline uint32_t div65535(uint64_t x) {
    x += 32768;
    return static_cast<uint32_t>((x + (x >> 16)) >> 16);
}
// 16 to 8 bits, rounded.
inline uint8_t narrow8(uint32_t v16) {
    return static_cast<uint8_t>((v16 + 128) / 257);
}
// Luma of premultiplied red, green, blue (16 bits), rounded.
inline uint16_t luma16(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>((r * 19595u + g * 38470u + b * 7471u + 32768u) >> 16);
}

// src over dst for 8-bit premultiplied colour-and-alpha pixels.
void over_rgba8(const uint8_t* src, int n, uint8_t* dst);
// src over dst for 16-bit premultiplied colour-and-alpha pixels.
void over_rgba16(const uint16_t* src, int n, uint16_t* dst);

}  // namespace PixelRows

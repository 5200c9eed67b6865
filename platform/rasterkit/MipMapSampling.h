#pragma once
// MipMapSampling: the resampling behind mipmap levels and the pixmaps that
// mipmaps make at a size.
//
// Works on premultiplied pixels of any pixmap type, through the 16-bit wide
// form of PixelRows, so averaging never darkens edges of transparent areas.

#include "platform/krvlib/Vector2.h"

class KRVPixmap;

class MipMapSampling {
  public:
    // Fills dst by box-filtering src: each pixel of dst averages the block of
    // src pixels it covers (whole pixels; blocks of a shrink by 2 are 2 x 2,
    // and odd sizes give the last block the extra pixel). dst must not be
    // larger than src in either direction. Types may differ.
    static void box_shrink(const KRVPixmap& src, KRVPixmap& dst);

    // Fills dst (any type) with the parallelogram of src whose corners, in
    // src pixel coordinates with y counted downwards from the top edge, are
    // top_left (dst's top-left corner), top_right and bottom_left. Samples
    // are bilinear at pixel centres. What lies outside src is transparent,
    // or with clamp_to_edge repeats src's edge pixels (for whole images, so
    // that enlarging does not fade their borders). A part at unit scale
    // within AffineRenderer::kWholePixelTolerance of whole pixels at every
    // corner is copied from the whole pixels, as AffineRenderer draws it.
    static void sample_parallelogram(const KRVPixmap& src, const Vector2& top_left,
                                     const Vector2& top_right, const Vector2& bottom_left,
                                     KRVPixmap& dst, bool clamp_to_edge = false);
};

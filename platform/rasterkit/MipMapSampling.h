#pragma once
// MipMapSampling: the resampling behind mipmap levels and the pixmaps that
// mipmaps make at a size, and the drawing of such resampled parts without
// making them first.
//
// Works on premultiplied pixels of any pixmap type, in the 16-bit wide form
// of PixelRows, so averaging never darkens edges of transparent areas.
//
// Ringed sources. Bilinear sampling reads a source made ready for it: the
// source's pixels as colour and alpha at its own bit depth, with a ring one
// pixel wide around them, transparent, or repeating the source's edge pixels
// (for whole images, so that enlarging does not fade their borders). Pixel
// (i, j) of the source is pixel (i + 1, j + 1) of the ringed source; every
// tap beyond the ringed source takes its nearest pixel, so the ring stands
// for all that lies outside. Points and corners are still given in the
// source's own pixels. The rows are sampled by ParallelogramKernels, which
// give the samples of the double-precision rule to the last bit.

#include <memory>

#include "platform/krvlib/IntVector2.h"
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
    // False, with dst unchanged, when there is no memory for the work.
    static bool sample_parallelogram(const KRVPixmap& src, const Vector2& top_left,
                                     const Vector2& top_right, const Vector2& bottom_left,
                                     KRVPixmap& dst, bool clamp_to_edge = false);

    // src made ready for sampling (see Ringed sources): a new pixmap of 4
    // samples at src's depth, two pixels wider and higher. Invalid without
    // memory.
    static std::unique_ptr<KRVPixmap> make_ringed(const KRVPixmap& src, bool clamp_to_edge);
    // Sets the ring of ringed (at least 2 x 2 pixels), whose inside already
    // holds the source's pixels.
    static void set_ring(KRVPixmap& ringed, bool clamp_to_edge);

    // sample_parallelogram from a ringed source (the corners in the
    // pixels of the source it was made from).
    static void sample_ringed(const KRVPixmap& ringed, const Vector2& top_left,
                              const Vector2& top_right, const Vector2& bottom_left, KRVPixmap& dst);
    // Lays over dst the samples that sample_ringed would write into a
    // grid_w x grid_h pixmap of colour and alpha at ringed's depth, the
    // grid's pixel (i, j) over dst's pixel at + (i, j) (rows counted from
    // the top), as KRVPixmap::composite lays that pixmap there; only what
    // falls on dst is drawn. With replace the samples replace dst's pixels
    // instead (for pixels that hold nothing yet). Rows are shared over
    // PixelParallel's threads; the result does not depend on their number
    // nor on which rows of a larger pixmap dst stands for.
    static void lay_ringed(const KRVPixmap& ringed, const Vector2& top_left,
                           const Vector2& top_right, const Vector2& bottom_left, int grid_w,
                           int grid_h, const IntVector2& at, KRVPixmap& dst, bool replace);
};

#pragma once
// AffineRenderer: draws one pixmap into another under an affine placement.
//
// Placement by three points. The source image is the rectangle from (0, 0)
// to (width, height) of its pixels; the placement gives where three of its
// corners land in the target: its bottom-left corner on p3, its top-left
// corner on p0 and its top-right corner on p1 (the fourth follows). Target
// points are in pixel units with x to the right and y upwards, (0, 0) being
// the bottom-left corner of the target pixmap and (width, height) its
// top-right corner; pixel centres sit at half-integers. So the placement
// p3 = (0, 0), p0 = (0, h), p1 = (w, h) of a w x h image over a w x h target
// covers it exactly, pixel for pixel.
//
// Resampling. Each target pixel takes the source's value at the point its
// centre maps to, weighted by its coverage (below).
// - Fast: bilinear interpolation between the four nearest source pixels.
// - High quality: when the placement shrinks the image, the source is first
//   reduced by exact area averaging (each reduced pixel is the mean of the
//   source area it covers) to the scale of the target, so that no detail
//   finer than a target pixel aliases, and the reduced image is then
//   sampled bilinearly. When it does not shrink, the source is sampled with
//   Catmull-Rom bicubic interpolation, which stays smooth and sharp when
//   enlarging; results are held to the valid range (colour never above
//   alpha).
// Edges: every target pixel's sample is weighted by how much of the pixel
// the placed image covers (from the pixel centre's distances to the image's
// edges, in target pixels), so edges are anti-aliased and stay crisp at any
// scale; taps beyond the image repeat its edge pixels.
// Either way a placement that maps pixel centres onto pixel centres (a whole
// pixel translation, a quarter turn, a mirror) reproduces the source samples
// exactly, and a half-pixel shift averages neighbours.
//
// Whole-pixel placements. A placement at unit scale, unturned, whose four
// corners each lie within kWholePixelTolerance (1/256 of a target pixel,
// along each axis, inclusive) of a whole-pixel translation is drawn as that
// translation: a plain copy or blend of the source pixels, with no
// resampling and no edge coverage. Placements made by a chain of transforms
// (a camera, a layer's resolution, its moves) rarely land exactly on whole
// numbers; closer than this, resampling could only add rounding noise (the
// fast kernel resolves 1/128 of a pixel) and costs many times the copy. Just
// beyond the tolerance the image is resampled as usual.
//
// Formats. Any source type may be drawn into any target type; the work is
// done in colour with alpha at the target's bit depth and the result
// converted as KRVPixmap::copy does.
//
// Threads and memory. Rows of the target are shared over PixelParallel's
// threads; the result does not depend on their number. Temporary sources
// (converted or reduced) come from PixelScratch. On x86-64 machines with
// AVX2 the sampling runs in vector kernels that give the same samples as the
// reference kernels.
#include "platform/krvlib/Vector2.h"
#include "platform/rasterkit/KRVPixmap.h"

class AffineRenderer {
  public:
    // How far (in target pixels) a corner may lie from a whole-pixel
    // translation for the placement to be drawn as that translation.
    static constexpr double kWholePixelTolerance = 1.0 / 256;
    // In high quality, a placement shrinks the image (which is then first
    // reduced) when more than 1 + kShrinkTolerance source pixels fall on a
    // target pixel along a source axis; rounding in the placement stays
    // below it.
    static constexpr double kShrinkTolerance = 1e-6;

    // How drawn pixels combine with the target.
    enum Mode {
        kOver = 0,     // the source is laid over the target (premultiplied "over")
        kReplace = 1,  // the source's samples replace the target's where it lies
    };

    // Draws src into dst as placed by p3 (bottom-left), p0 (top-left) and p1
    // (top-right). Answers false, drawing nothing, when a point is not finite
    // or the three points are (nearly) collinear or coincide; an empty source
    // or target, or a placement that misses the target, draws nothing and
    // answers true.
    static bool render(const KRVPixmap& src, const Vector2& p3, const Vector2& p0,
                       const Vector2& p1, KRVPixmap& dst, bool high_quality, Mode mode);

    // Whether render draws the placement of a w x h image by p3, p0 and p1
    // as a whole-pixel translation (above). If so, *at is where the image's
    // top-left pixel lands in a target target_height rows high: its column,
    // and its row counted from the top as KRVPixmap::copy takes it.
    static bool whole_pixel_offset(int w, int h, const Vector2& p3, const Vector2& p0,
                                   const Vector2& p1, int target_height, IntVector2* at);

    // The slower reference kernels are used instead of the vectorised ones
    // (tests compare the two; both give the same samples).
    static void set_use_vector_kernels(bool on);
    static bool inq_use_vector_kernels();
};

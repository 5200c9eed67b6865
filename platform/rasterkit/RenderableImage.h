#pragma once
// RenderableImage: an image that can draw itself into a DirectTarget under
// an affine placement.
//
// Coordinates. All placements are in the target's pixel units with x to the
// right and y upwards, (0, 0) at the bottom-left corner of the target and
// (width, height) at its top-right corner (pixel centres at half-integers).
// An image's own extent is the rectangle of inq_width x inq_height pixels.
//
// compositeAffine places the image by three of its corners: its bottom-left
// corner lands on (x3, y3), its top-left corner on (x0, y0) and its top-right
// corner on (x1, y1); the bottom-right corner follows. With the corners of a
// placed image numbered 0 top-left, 1 top-right, 2 bottom-right, 3
// bottom-left, the call takes corners 3, 0 and 1 in that order.
//
// Quality. Drawing resamples with high quality when either the image or the
// target asks for it (setHighQuality here, DirectTarget::inq_high_quality
// there); otherwise it uses fast bilinear interpolation. See AffineRenderer
// for what each mode promises.
//
// Flags. 0 lays the image over the target ("over" of premultiplied pixels);
// kReplace puts the image's samples in place of the target's where it lies.
#include "platform/rasterkit/DirectTarget.h"

class RenderableImage {
  public:
    enum Flags { kReplace = 1 };

    virtual ~RenderableImage();

    // The image's size in pixels.
    virtual int inq_width() const = 0;
    virtual int inq_height() const = 0;

    virtual void setHighQuality(bool on);
    virtual bool inq_high_quality() const;

    // Draws the image into the target as placed by three corners (above).
    // Answers false, drawing nothing, when the target has no pixels, a
    // coordinate is not finite or the three points are collinear (the
    // placement has no area); true otherwise, also when nothing of the image
    // falls on the target.
    virtual bool compositeAffine(double x3, double y3, double x0, double y0, double x1, double y1,
                                 DirectTarget& target, int flags) = 0;

    // Lays the image over the target unscaled with its bottom-left corner at
    // (x, y).
    bool compositeAt(double x, double y, DirectTarget& target, int flags = 0);
    // The same, but the image's samples replace the target's where it lies.
    bool drawAt(double x, double y, DirectTarget& target, int flags = 0);
    // Lays the whole image over the target scaled to fill the rectangle
    // whose bottom-left corner is (x, y) and whose size is width x height.
    bool compositeIn(double x, double y, double width, double height, DirectTarget& target,
                     int flags = 0);

  private:
    bool m_high_quality = false;
};

#pragma once
// AlignedImage: an image an image-creation service made, with where it sits
// in the field and how it is to be turned.
//
// The image is a KRVPixmap, owned or not (the ownership flag). The
// alignment (rasterkit's BitmapAlignment) gives the resolution across, the
// field-chart origin (the position of the image's bottom-left corner in
// units of 1/60 inch, y upwards) and the image's name. A scanner may scan
// rows at another resolution than columns: the aspect is rows per inch over
// columns per inch. The orientation is how many quarter turns anticlockwise
// the image still has to be turned to stand upright: 0 to 3, or 4 for "none
// given" (turned as 0 by do_gross_rotation, and kept so that callers can
// tell it from 0).

#include "platform/rasterkit/BitmapAlignment.h"
#include "platform/rasterkit/KRVPixmap.h"

class AlignedImage {
  public:
    static constexpr int k_no_orientation = 4;

    // image may be null. A resolution (the alignment's) or aspect that is
    // not positive and finite becomes 60 dpi or 1.
    AlignedImage(KRVPixmap* image, bool owns_image, const BitmapAlignment& alignment,
                 double aspect = 1.0);
    ~AlignedImage();
    AlignedImage(const AlignedImage&) = delete;
    AlignedImage& operator=(const AlignedImage&) = delete;

    KRVPixmap* inq_image() const { return m_image; }
    // Puts image in place of the current one, deleting the current one when
    // this object owns it and it is not image itself; owns_image says
    // whether the new one is owned. set_image(nullptr, true) after
    // set_owns_image(false) detaches the image for the caller.
    void set_image(KRVPixmap* image, bool owns_image);
    bool inq_owns_image() const { return m_owns_image; }
    void set_owns_image(bool owns) { m_owns_image = owns; }

    const BitmapAlignment& inq_alignment() const { return m_alignment; }
    void set_alignment(const BitmapAlignment& alignment);
    // The alignment's resolution across, and rows per inch over that.
    double inq_dpi() const { return m_alignment.inq_dpi(); }
    double inq_aspect() const { return m_aspect; }
    const Vector2& inq_fc_origin() const { return m_alignment.inq_fc_origin(); }

    int inq_orientation() const { return m_orientation; }
    // Values other than 0 to 4 are brought into 0 to 3 (5 is 1, -1 is 3).
    void set_orientation(int quarter_turns);

    // Turns the image by its orientation (quarter turns anticlockwise) about
    // its centre, so that the centre stays where it was in the field, and
    // sets the orientation to 0; the resolution follows the turn, and the
    // turned pixmap carries the new resolution and origin. Nothing to turn
    // (orientation 0 or none, or no image) is done at once. False, with
    // everything as it was, when memory for the turned image cannot be had.
    bool do_gross_rotation();

  private:
    KRVPixmap* m_image;
    bool m_owns_image;
    BitmapAlignment m_alignment;
    double m_aspect;
    int m_orientation = 0;
};

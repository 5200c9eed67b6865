#pragma once
// DrawingInfo: what a drawing records about how it was made: its size in
// pixels, its alignment on the field chart, the quarter turns the image was
// given (0 to 3, 4 for none given), the pegbar position and the brightness
// and contrast it was scanned with.
//
// A drawing keeps its own size equal to its greyscale's: a trace tool that
// grows an unprocessed drawing sets the new origin here and then gives the
// drawing the larger greyscale.
#include "platform/krvlib/IntVector2.h"
#include "platform/rasterkit/BitmapAlignment.h"

class DrawingInfo {
  public:
    DrawingInfo() = default;

    const IntVector2& inq_size() const { return m_size; }
    // Negative sizes count as 0.
    void set_size(const IntVector2& size);
    int inq_orientation() const { return m_orientation; }
    // Values other than 0 to 4 are brought into 0 to 3 (5 is 1, -1 is 3).
    void set_orientation(int quarter_turns);
    double inq_pegbar_position() const { return m_pegbar; }
    void set_pegbar_position(double p) { m_pegbar = p; }
    double inq_brightness() const { return m_brightness; }
    void set_brightness(double b) { m_brightness = b; }
    double inq_contrast() const { return m_contrast; }
    void set_contrast(double c) { m_contrast = c; }
    const BitmapAlignment& inq_alignment() const { return m_alignment; }
    void set_alignment(const BitmapAlignment& a) { m_alignment = a; }

  private:
    IntVector2 m_size;
    int m_orientation = 4;
    double m_pegbar = 0;
    double m_brightness = 0;
    double m_contrast = 0;
    BitmapAlignment m_alignment;
};

#pragma once
// IntZoom2: a zoom by whole-number ratios, for drawing pixels shown on
// screen pixels without resampling.
//
// On each axis a drawing coordinate d maps to d x mag / red on screen, with
// mag (magnification) and red (reduction) whole numbers of at least 1. The
// default is 1 : 1 on both axes. Results are rounded down, so a screen pixel
// always belongs to exactly one drawing pixel when magnifying and a drawing
// pixel to exactly one screen pixel when reducing.

#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/ScaleVector2.h"

class IntZoom2 {
  public:
    IntZoom2() = default;
    // The same ratio on both axes. Factors below 1 count as 1.
    IntZoom2(int mag, int red) : IntZoom2(mag, red, mag, red) {}
    IntZoom2(int x_mag, int x_red, int y_mag, int y_red);

    int inq_x_mag() const { return m_x_mag; }
    int inq_x_red() const { return m_x_red; }
    int inq_y_mag() const { return m_y_mag; }
    int inq_y_red() const { return m_y_red; }
    bool is_unity() const { return m_x_mag == m_x_red && m_y_mag == m_y_red; }
    // The ratios as scale factors.
    ScaleVector2 inq_scale() const;

    // Drawing coordinate to screen coordinate, rounded down.
    int zoom_x_rounddown(int x) const;
    int zoom_y_rounddown(int y) const;
    IntVector2 zoom_rounddown(const IntVector2& p) const;
    // Screen coordinate to the drawing coordinate it shows, rounded down.
    int unzoom_x_rounddown(int x) const;
    int unzoom_y_rounddown(int y) const;
    IntVector2 unzoom_rounddown(const IntVector2& p) const;

    bool operator==(const IntZoom2& o) const {
        return m_x_mag == o.m_x_mag && m_x_red == o.m_x_red && m_y_mag == o.m_y_mag &&
               m_y_red == o.m_y_red;
    }
    bool operator!=(const IntZoom2& o) const { return !(*this == o); }

  private:
    int m_x_mag = 1;
    int m_x_red = 1;
    int m_y_mag = 1;
    int m_y_red = 1;
};

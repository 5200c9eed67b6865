#pragma once
// DrawOneBitRLERunArray: a w x h one-bit mask of drawing pixels, each row a
// DrawOneBitRLERunLine. (0, 0) is the bottom-left pixel; a mask made for a
// rectangle has its pixel (0, 0) at the rectangle's lower-left corner.
// Every operation clips to the mask: pixels outside it are never set and
// reading them answers "unset". A negative size counts as 0.
#include <memory>
#include <vector>

#include "platform/drawstore/ztstore/DrawOneBitRLERunLine.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"

class ChangeRecorder;
class IntPoint2List;

class DrawOneBitRLERunArray {
  public:
    // A w x h mask, empty for fill 0 and wholly set otherwise.
    DrawOneBitRLERunArray(int w, int h, int fill);
    DrawOneBitRLERunArray(const DrawOneBitRLERunArray&) = default;
    DrawOneBitRLERunArray& operator=(const DrawOneBitRLERunArray&) = default;
    // Copy widened by the Euclidean disc of radius d (every pixel within
    // distance d of a set pixel is set), clipped to the mask's size.
    // d = 1.4 adds the 4-neighbours only; d < 1 copies.
    DrawOneBitRLERunArray(const DrawOneBitRLERunArray& mask, double d);
    // The part of mask inside r, r's lower-left corner becoming (0, 0); the
    // result is r's size (0 x 0 for an empty r or one with a side past
    // 65535). Parts of r outside the mask are unset.
    DrawOneBitRLERunArray(const DrawOneBitRLERunArray& mask, const IntRect& r);

    int inq_width() const { return m_width; }
    int inq_height() const { return m_height; }
    IntVector2 inq_size() const { return {m_width, m_height}; }
    // Row y; an empty row outside the mask.
    const DrawOneBitRLERunLine& inq_line(int y) const;
    bool is_set(int x, int y) const;
    int count_set() const;
    // The bounds of the set pixels; IntRect() when none is set.
    IntRect pixels_set() const;

    void set_pixel(int x, int y, bool value);
    // Sets or clears the part of r inside the mask.
    void set_rect(const IntRect& r, bool value);
    // Sets (set true) or clears the listed pixels that lie inside the mask.
    // The recorder is not used and may be null.
    void draw_line_into(const IntPoint2List& pixels, bool set, ChangeRecorder* recorder);
    // Combines a, placed with its (0, 0) at offset, into this mask row by
    // row over a's rectangle (clipped to this mask); pixels outside a's
    // rectangle keep their value.
    void draw_line_into(const DrawOneBitRLERunArray& a, const IntVector2& offset,
                        DrawOneBitRLERunLine::Op op);
    // The 8-connected parts of this mask that share a set pixel with seed
    // (seed in the same coordinates); an empty mask when none does.
    std::unique_ptr<DrawOneBitRLERunArray> flood_fill(const DrawOneBitRLERunArray& seed) const;
    // The same from one pixel; empty when that pixel is unset.
    std::unique_ptr<DrawOneBitRLERunArray> flood_fill(const IntVector2& seed) const;

    // Replaces row y (ignored outside the mask); runs are clipped.
    void set_line(int y, const DrawOneBitRLERunLine& line);

    bool operator==(const DrawOneBitRLERunArray& o) const {
        return m_width == o.m_width && m_height == o.m_height && m_lines == o.m_lines;
    }

  private:
    int m_width = 0;
    int m_height = 0;
    std::vector<DrawOneBitRLERunLine> m_lines;
};

#pragma once
// OffScreenBitmap: an image in memory to draw into with a painter, for
// pictures made without a window (a clapper board, a thumbnail).
//
// The bitmap is width x height pixels. Its drawing space has y upward:
// (x0, y0) is the bottom-left corner and `scale` pixels make one unit, so the
// space spans width / scale by height / scale units. The bitmap starts
// transparent. A size below 1 pixel or a scale of 0 or less gives an
// invalid bitmap, which has no painter and no pixels.
//
// Text needs a running QGuiApplication; without one text is left out.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/panelkit/PainterImage.h"

class GraphicCanvas_PBC;
class GraphicCanvasPainter_PBC;
class KRVPixmap;

class OffScreenBitmap {
  public:
    OffScreenBitmap(int width, int height, double scale, double x0, double y0);
    OffScreenBitmap(const OffScreenBitmap&) = delete;
    OffScreenBitmap& operator=(const OffScreenBitmap&) = delete;
    ~OffScreenBitmap();

    bool inq_is_valid() const;
    int inq_width() const { return m_width; }
    int inq_height() const { return m_height; }
    double inq_scale() const { return m_scale; }
    // The drawing space the bitmap covers.
    KRVRectangle inq_area() const;

    // The painter that draws into the bitmap (null when invalid); it stays
    // the same object for the bitmap's life.
    GraphicCanvasPainter_PBC* inq_painter();
    // Fills every pixel with the colour.
    void clear(const KRVColour& colour);
    // Draws an area of a canvas into the whole bitmap.
    void draw_canvas(GraphicCanvas_PBC* canvas, const KRVRectangle& area);

    // The pixels as 8-bit red, green, blue, alpha (premultiplied), rows top
    // first, 4 x width bytes per row; empty when invalid.
    std::vector<std::uint8_t> extract_rgba();
    // A new pixmap of the given rasterkit pixel type (0: 8-bit red, green,
    // blue, alpha) holding the bitmap's pixels, owned by the caller; null when
    // the bitmap is invalid, the type unknown or memory short.
    KRVPixmap* extract_pixmap(int pixel_type);
    // The colour of one pixel (column x from the left, row y from the top);
    // transparent black outside the bitmap.
    KRVColour inq_pixel(int x, int y);

  private:
    struct Impl;

    int m_width;
    int m_height;
    double m_scale;
    double m_x0;
    double m_y0;
    std::unique_ptr<Impl> m_impl;
};

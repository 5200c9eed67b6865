#pragma once
// DrawableUpdate: renders a rectangle of a drawing at an IntZoom2 into a new
// RGBA 8-bit pixmap (premultiplied, rows from the top), for the canvases
// that show drawings. Subclasses say what one drawing row looks like
// (compose_row) and may paint over the finished pixmap (finish); the base
// magnifies by repeating drawing pixels and reduces by averaging them.
//
// The area defaults to the drawing from offset to its top-right corner;
// set_area narrows it to any rectangle of drawing pixels (clipped to the
// drawing). The output is area size x mag / red on each axis, rounded down;
// output pixel (0, height - 1) shows the area's bottom-left drawing pixel.
#include <cstdint>
#include <memory>

#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/IntZoom2.h"

class Drawing;
class KRVPixmap;

class DrawableUpdate {
  public:
    DrawableUpdate(const Drawing* drawing, const IntZoom2& zoom, const IntVector2& offset);
    virtual ~DrawableUpdate();
    DrawableUpdate(const DrawableUpdate&) = delete;
    DrawableUpdate& operator=(const DrawableUpdate&) = delete;

    void set_area(const IntRect& area);
    // The drawing pixels the output covers (clipped; empty when none).
    IntRect inq_area() const;
    const IntZoom2& inq_zoom() const { return m_zoom; }

    // Renders; false (no pixmap) without a drawing, for an empty output or
    // when memory cannot be had.
    bool update();
    std::unique_ptr<KRVPixmap> get_allocated_pixmap();

  protected:
    // Premultiplied RGBA of drawing pixels x0 ... x1 - 1 of row y (y up),
    // 4 bytes each. Called from several threads at once.
    virtual void compose_row(int y, int x0, int x1, uint8_t* out) const = 0;
    // Called once before the rows are composed, on the calling thread.
    virtual void prepare() {}
    // Called on the finished pixmap; nothing in the base.
    virtual void finish(KRVPixmap& out);

    const Drawing* inq_drawing() const { return m_drawing; }

  private:
    const Drawing* m_drawing;
    IntZoom2 m_zoom;
    IntVector2 m_offset;
    bool m_has_area = false;
    IntRect m_area;
    std::unique_ptr<KRVPixmap> m_out;
};

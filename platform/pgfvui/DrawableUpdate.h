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
// A reduced output pixel is the rounded mean of its drawing pixels, each
// channel on its own; the fast paths below give the same bytes.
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

    // A pixmap to draw into instead of a new one (a render of the same
    // view dropped earlier); used only when it is valid and has the
    // output's size and type, else freed when the update is.
    void set_target(std::unique_ptr<KRVPixmap> pixmap);

  protected:
    // What one thread keeps between the rows it composes (a subclass's
    // caches). One is made per run of consecutive rows on one thread.
    class RowState {
      public:
        virtual ~RowState() = default;
    };

    // Premultiplied RGBA of drawing pixels x0 ... x1 - 1 of row y (y up),
    // 4 bytes each. Called from several threads at once.
    virtual void compose_row(int y, int x0, int x1, uint8_t* out) const = 0;
    // The state compose_row_with is given on one thread; none in the base.
    virtual std::unique_ptr<RowState> new_row_state() const;
    // compose_row with the thread's state (null when new_row_state made
    // none); the base calls compose_row.
    virtual void compose_row_with(int y, int x0, int x1, uint8_t* out, RowState* state) const;
    // Called once before the rows are composed, on the calling thread.
    virtual void prepare() {}
    // When every pixel of the render shows as its grey value, opaque
    // (r = g = b = grey, alpha 255), the grey pixmap (rows from the top, as
    // the drawing keeps it): the base then averages that plane alone and
    // compose_row is not called. Asked after prepare; null in the base.
    virtual const KRVPixmap* inq_grey_look() const;
    // Whether every composed pixel would be transparent black: the base
    // then clears the output without composing rows (the means of zeros are
    // zeros), and finish_row and finish still run. Asked after prepare;
    // false in the base.
    virtual bool inq_is_clear() const;
    // Called on each finished output row (width pixels), from several
    // threads at once; nothing in the base.
    virtual void finish_row(uint8_t* row, int width) const;
    // Called on the finished pixmap, after finish_row; nothing in the base.
    virtual void finish(KRVPixmap& out);

    const Drawing* inq_drawing() const { return m_drawing; }

  private:
    const Drawing* m_drawing;
    IntZoom2 m_zoom;
    IntVector2 m_offset;
    bool m_has_area = false;
    IntRect m_area;
    std::unique_ptr<KRVPixmap> m_out;
    std::unique_ptr<KRVPixmap> m_target;
};

#pragma once
// DrawSBitUpdate: a walk over the set runs of a drawing's one-bit line layer
// (the pixels with a line region) inside an area, row by row, bottom row
// first; Drawing::update runs it. The callback gets the row and the run's
// first and last column (both in the run, drawing pixels); callers map them
// through DrawLyrUpdate's column calls.
#include "platform/drawstore/ztstore/DrawLyrUpdate.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"

class DrawSBitUpdate : public DrawLyrUpdate {
  public:
    using RunFn = void (*)(int y, int first, int last, void* data);

    // area is clipped to size (the drawing's size as the caller knows it)
    // and then to the drawing. with_reg: reg-line pixels count as set too.
    DrawSBitUpdate(const IntZoom2& zoom, const IntRect& area, const IntVector2& size, bool with_reg,
                   RunFn fn, void* data);

    const IntZoom2& inq_zoom() const { return m_zoom; }
    const IntRect& inq_area() const { return m_area; }
    const IntVector2& inq_size() const { return m_size; }
    bool inq_with_reg() const { return m_with_reg; }
    void run(int y, int first, int last) const {
        if (m_fn) {
            m_fn(y, first, last, m_data);
        }
    }

  private:
    IntZoom2 m_zoom;
    IntRect m_area;
    IntVector2 m_size;
    bool m_with_reg;
    RunFn m_fn;
    void* m_data;
};

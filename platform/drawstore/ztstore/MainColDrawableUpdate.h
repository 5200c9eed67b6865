#pragma once
// MainColDrawableUpdate: renders a drawing by the composition rule
// (DrawingComposer) at an IntZoom2 into a new RGBA 8-bit pixmap
// (premultiplied): enlarging repeats each drawing pixel, shrinking averages
// the drawing pixels of each output pixel.
//
// offset is the drawing pixel at the output's bottom-left corner; the
// output covers the drawing from there to its top-right corner, each axis
// (size - offset) x mag / red pixels, rounded down.
#include <memory>

#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/IntZoom2.h"

class Drawing;
class KRVPixmap;
class LCol2VisAttArray;

class MainColDrawableUpdate {
  public:
    // markup is accepted for callers and draws nothing yet.
    MainColDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom, const IntVector2& offset,
                          const LCol2VisAttArray* maps, bool markup, bool paint, bool lines,
                          bool reg);
    ~MainColDrawableUpdate();

    // Renders; false (no pixmap) without a drawing, for an empty output or
    // when memory cannot be had.
    bool update();
    std::unique_ptr<KRVPixmap> get_allocated_pixmap();

  private:
    const Drawing* m_drawing;
    IntZoom2 m_zoom;
    IntVector2 m_offset;
    const LCol2VisAttArray* m_maps;
    bool m_paint;
    bool m_lines;
    bool m_reg;
    std::unique_ptr<KRVPixmap> m_out;
};

#pragma once
// BeautyRegionDrawableUpdate: renders a drawing at full size into a new
// RGBA 8-bit pixmap (premultiplied), by the composition rule of
// DrawingComposer, with the drawing's origin and dpi.
#include <memory>

#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/IntZoom2.h"

class DrawOneBitRLERunArray;
class Drawing;
class KRVPixmap;
class LCol2VisAttArray;

class BeautyRegionDrawableUpdate {
  public:
    // size: the pixmap's size (the drawing's when 0 x 0); the drawing's
    // bottom-left pixel lands on the pixmap's bottom-left one. zoom and
    // markup are accepted for callers and do not change the pixels;
    // transparent_clear false draws clear paint as white; hilite_layer and
    // hilite_region (-1: none) draw that region's pixels inverted; clip,
    // when given, limits drawing to its set pixels.
    BeautyRegionDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom, const IntVector2& size,
                               const LCol2VisAttArray* maps, bool paint, bool lines, bool reg,
                               bool markup, bool transparent_clear, int hilite_layer,
                               int hilite_region, const DrawOneBitRLERunArray* clip);
    ~BeautyRegionDrawableUpdate();

    // Limits the next update to the drawing pixels of area (y up, clipped
    // to the drawing): the pixmap is then the clipped area's size, its
    // bottom-left pixel the area's, its origin moved to the area's corner,
    // and size is ignored. An area outside the drawing makes update answer
    // false. The pixels are those of a whole rendering inside the area.
    void set_area(const IntRect& area);

    // Renders; false (no pixmap) for a null drawing or no memory.
    bool update();
    // The pixmap update made; null before it or after it was taken.
    std::unique_ptr<KRVPixmap> get_allocated_pixmap();

  private:
    const Drawing* m_drawing;
    IntVector2 m_size;
    const LCol2VisAttArray* m_maps;
    bool m_paint;
    bool m_lines;
    bool m_reg;
    bool m_transparent_clear;
    int m_hilite_layer;
    int m_hilite_region;
    const DrawOneBitRLERunArray* m_clip;
    bool m_has_area = false;
    IntRect m_area;
    std::unique_ptr<KRVPixmap> m_out;
};

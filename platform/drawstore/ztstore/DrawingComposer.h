#pragma once
// DrawingComposer: the composition rule of a drawing's pixels, shared by
// every renderer of drawings.
//
// For a pixel of a processed drawing, with the maps of an LCol2VisAttArray
// (map 0 for paint, map 1 for ink and reg lines; one map serves all):
// 1. paint: the paint region's attribute: constant gives its colour,
//    opaque; clear (and every other kind) gives transparency;
// 2. reg-under lines: their darkness in their colour, only where the paint
//    is transparent or unpainted;
// 3. ink: darkness a = (255 - grey) / 255 in the colour of the line region
//    at the pixel, else of the pixel's ink owner, else black (system 2); a
//    clear or reg-off ink adds nothing; otherwise, premultiplied,
//    out = paint (1 - a) + ink a;
// 4. reg-over lines: blended over with their darkness;
// 5. reg-off lines: drawn only when the map has a reg-off override.
// The ink map's trace override draws every darkness in its one colour.
// An unprocessed drawing draws its greyscale over white; an unscanned one
// nothing (transparent).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/drawstore/ztstore/ZtLColour.h"

class Drawing;
class LCol2VisAttArray;
class VisualAttribute;

class DrawingComposer {
  public:
    // The drawing and maps must outlive the composer; maps may be null only
    // for unprocessed drawings (a null map draws as the missing colour).
    DrawingComposer(const Drawing* drawing, const LCol2VisAttArray* maps, bool paint, bool lines,
                    bool reg);

    // Premultiplied RGBA 8-bit of pixel (x, y) (drawing pixels, y up);
    // transparent outside the drawing.
    void compose(int x, int y, uint8_t out[4]) const;
    // What compose_row remembers between calls: the looks of dark pixels
    // already composed. One per thread; it belongs to one composer.
    class RowCache {
      public:
        RowCache() = default;

      private:
        friend class DrawingComposer;
        struct Table {
            uint32_t key = 0xFFFFFFFFu;  // paint colour << 16 | ink colour
            uint32_t px[256];
            uint8_t have[256];
        };
        std::vector<Table> m_tables;
        size_t m_last = 0;
        size_t m_next = 0;
        std::vector<const zt_region*> m_reg_rows;  // scratch of compose_row
    };

    // compose for pixels x0 ... x1 - 1 of row y into out (4 bytes each):
    // the same bytes, with white pixels (no darkness) taken from their
    // paint region's colour once per run of one region, and dark pixels
    // without reg lines from the cache, keyed by paint colour, ink colour
    // and grey.
    void compose_row(int y, int x0, int x1, uint8_t* out) const;
    void compose_row(int y, int x0, int x1, uint8_t* out, RowCache& cache) const;

  private:
    // What a colour shows as, worked out once per composer for every colour
    // the drawing's regions use.
    struct Look {
        int kind = 0;
        double r = 0, g = 0, b = 0;
    };
    const VisualAttribute* ink_override() const;
    RowCache::Table& table_of(RowCache& cache, uint32_t key) const;
    void build_looks();

    const Drawing* m_drawing;
    const LCol2VisAttArray* m_maps;
    bool m_paint;
    bool m_lines;
    bool m_reg;
    std::vector<Look> m_paint_looks;  // indexed by zt_lcolour
    std::vector<Look> m_ink_looks;
    std::vector<uint32_t> m_flat;  // by zt_lcolour: a paint pixel with no darkness
    const VisualAttribute* m_trace = nullptr;
    Look m_trace_look;
    bool m_reg_off_shown = false;
};

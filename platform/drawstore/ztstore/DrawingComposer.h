#pragma once
// DrawingComposer: the composition rule of a drawing's pixels, shared by
// every renderer of drawings.
//
// For a pixel of a processed drawing, with the maps of an LCol2VisAttArray
// (map 0 for paint and the line layer's ink, map k for the lines of reg
// layer k, map 0 for reg layers beyond the array; one map serves all):
// 1. paint: the paint region's attribute: constant gives its colour,
//    opaque; clear (and every other kind) gives transparency;
// 2. reg-under lines: their darkness in their colour, only where the paint
//    is transparent or unpainted;
// 3. ink: darkness a = (255 - grey) / 255 in the colour of the line region
//    at the pixel, else of the pixel's ink owner, else black (system 2); a
//    clear or reg-off ink adds nothing; otherwise, premultiplied,
//    out = paint (1 - a) + ink a;
// 4. reg-over lines: blended over with their darkness;
// 5. reg-off lines: drawn only when their layer's map has a reg-off
//    override.
// Map 0's trace override draws every darkness in its one colour.
// An unprocessed drawing draws its greyscale over white; an unscanned one
// nothing (transparent).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/drawstore/ztstore/ZtLColour.h"

class Drawing;
class LCol2VisAtt;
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
        // The rows composed so far, to guess the next one (see compose_row).
        bool m_have_y = false;
        int m_last_y = 0;
        int m_last_step = 1;
    };

    // compose for pixels x0 ... x1 - 1 of row y into out (4 bytes each):
    // the same bytes, with white pixels (no darkness) taken from their
    // paint region's colour once per run of one region, and dark pixels
    // without reg lines from the cache, keyed by paint colour, ink colour
    // and grey. While composing a row it asks memory early for the labels of
    // the row it expects next from the rows this cache composed before;
    // that only changes the speed.
    void compose_row(int y, int x0, int x1, uint8_t* out) const;
    void compose_row(int y, int x0, int x1, uint8_t* out, RowCache& cache) const;

  private:
    // What a colour shows as, worked out once per composer for every colour
    // the drawing's regions use.
    struct Look {
        int kind = 0;
        double r = 0, g = 0, b = 0;
    };
    // A colour's looks: as paint, as ink, and a paint pixel with no
    // darkness (premultiplied RGBA in memory order).
    struct Looks {
        Look paint;
        Look ink;
        uint32_t flat = 0;
        bool set = false;
    };
    using LookPage = std::array<Looks, 256>;
    // By zt_lcolour: page colour >> 8 (a templates-used index), entry
    // colour & 255. Pages no region's colour falls in share one page of
    // defaults, so a composer sets up only the few pages its drawing needs
    // rather than a table of every colour.
    const Looks& looks_of(zt_lcolour c) const { return (*m_pages[c >> 8])[c & 255]; }
    static const LookPage& default_page();
    const VisualAttribute* ink_override() const;
    RowCache::Table& table_of(RowCache& cache, uint32_t key) const;
    void build_looks();

    const Drawing* m_drawing;
    const LCol2VisAttArray* m_maps;
    bool m_paint;
    bool m_lines;
    bool m_reg;
    std::array<const LookPage*, 256> m_pages;
    std::vector<std::unique_ptr<LookPage>> m_own_pages;
    // The look of colour lcol on reg layer i of the drawing's layers (2 on).
    Look reg_look(int layer, zt_lcolour lcol) const;
    bool reg_off_shown(int layer) const;

    const VisualAttribute* m_trace = nullptr;
    Look m_trace_look;
    // Reg layer i's map at i - 2, where it differs from map 0.
    std::vector<const LCol2VisAtt*> m_reg_maps;
};

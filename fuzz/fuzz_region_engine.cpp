// Fuzz target: any bytes as a small greyscale drawing, segmented into region
// layers and then queried. Byte 0 and 1 give the width and height (1 to 48),
// byte 2 the line threshold, byte 3 bit 0 whether a reg layer is made from
// the pixels' low bits; the rest are the grey pixels (repeated to fill the
// drawing, white when there are none) and also drive the queries'
// rectangles, pixels and distances, which may lie anywhere. Segmentation
// must give layers that pass validate(), and every query must answer without
// reading outside its arrays.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/RegionSegmenter.h"

namespace {

class Bytes {
  public:
    Bytes(const std::uint8_t* d, std::size_t n) : m_d(d), m_n(n) {}
    int next() { return m_n == 0 ? 0 : m_d[m_i++ % m_n]; }
    // A coordinate mostly near the drawing, sometimes far outside it.
    int coord(int size) {
        int b = next();
        if (b >= 250) {
            return b == 255 ? 2000000000 : -2000000000;
        }
        return b % (size + 20) - 10;
    }

  private:
    const std::uint8_t* m_d;
    std::size_t m_n;
    std::size_t m_i = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    const int w = 1 + data[0] % 48;
    const int h = 1 + data[1] % 48;
    ProcessParams params;
    params.line_threshold = data[2];
    params.dpi = 100.0;
    const bool with_reg = (data[3] & 1) != 0;
    const std::uint8_t* px = data + 4;
    const std::size_t npx = size - 4;
    std::vector<unsigned char> grey(static_cast<std::size_t>(w) * h, 255);
    DrawOneBitRLERunArray reg(w, h, 0);
    for (std::size_t i = 0; i < grey.size() && npx > 0; ++i) {
        grey[i] = px[i % npx];
        if (with_reg && (px[i % npx] & 3) == 1) {
            reg.set_pixel(static_cast<int>(i % w), h - 1 - static_cast<int>(i / w), true);
        }
    }
    std::vector<const DrawOneBitRLERunArray*> regs;
    if (with_reg) {
        regs.push_back(&reg);
    }
    auto layers = RegionSegmenter::segment(grey.data(), w, w, h, regs, params);
    if (!layers || !layers->validate(nullptr)) {
        std::abort();
    }
    Bytes b(px, npx);
    for (int layer = -1; layer <= layers->inq_num_layers(); ++layer) {
        auto q = layers->new_region_lyr_interface4read(layer);
        for (int round = 0; round < 4; ++round) {
            IntVector2 p(b.coord(w), b.coord(h));
            IntRect r(b.coord(h), b.coord(h), b.coord(w), b.coord(w));
            zt_region id = static_cast<zt_region>(b.next() % 8 == 7 ? ZT_NO_REGION : b.next() % 12);
            q->region_at(p);
            q->region_near(p, b.next() % 40 - 5);
            q->colour_at(p);
            q->region_colour(id);
            q->region_bounds(id);
            q->regions_in_rect(r);
            q->regions_in_rect_c(r);
            q->regions_outside_rect(r);
            q->adjacent_regions(id);
            DrawRegionList list(std::vector<zt_region>{id, static_cast<zt_region>(b.next() % 12)});
            q->bounds_of_regions(list);
            auto m = q->mask_of_regions(list, r, (b.next() & 1) != 0);
            q->layer_mask(r, (b.next() & 1) != 0);
            q->regions_under_mask(p, *m);
            q->smart_fill_map(r);
            if (LayerLColourMap* map = q->lcolour_map()) {
                map->get_regions_adjacent_to(id);
                map->get_regions(static_cast<zt_lcolour>(b.next()), r);
            }
            DrawOneBitRLERunArray wide(*m, (b.next() % 40) / 10.0);
            DrawOneBitRLERunArray cut(wide, r);
            wide.draw_line_into(cut, p, static_cast<DrawOneBitRLERunLine::Op>(b.next() % 4));
            wide.flood_fill(p);
        }
    }
    return 0;
}

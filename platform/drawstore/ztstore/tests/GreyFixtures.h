#pragma once
// Greyscale drawings for the region engine's tests, made by code.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/RegionSegmenter.h"

// A w x h greyscale, rows top first, where line(x, y) (drawing coordinates,
// y up) is black and every other pixel white.
struct GreyImage {
    int w = 0;
    int h = 0;
    std::vector<unsigned char> px;
};

inline GreyImage make_grey(int w, int h, const std::function<bool(int, int)>& line) {
    GreyImage g{w, h, std::vector<unsigned char>(static_cast<size_t>(w) * h, 255)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (line(x, y)) {
                g.px[static_cast<size_t>(h - 1 - y) * w + x] = 0;
            }
        }
    }
    return g;
}

inline std::unique_ptr<RegionLayerSet> segment_grey(
    const GreyImage& g, const std::vector<const DrawOneBitRLERunArray*>& regs = {},
    double dpi = 300.0, RegionSegmenter::CapacityReport* report = nullptr) {
    ProcessParams p;
    p.dpi = dpi;
    return RegionSegmenter::segment(g.px.data(), g.w, g.w, g.h, regs, p, nullptr, report);
}

// Fixture A: 10 x 10, a full-height one-pixel line at x = 4.
inline GreyImage fixture_a() {
    return make_grey(10, 10, [](int x, int) { return x == 4; });
}

// Fixture T: 9 x 9, a horizontal line at y = 4 and a vertical line at x = 4
// below it.
inline GreyImage fixture_t() {
    return make_grey(9, 9, [](int x, int y) { return y == 4 || (x == 4 && y < 4); });
}

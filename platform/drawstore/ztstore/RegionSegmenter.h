#pragma once
// RegionSegmenter: builds a drawing's region layers from its greyscale.
//
// Line pixels are those darker than the threshold; reg sources (one mask per
// reg layer, in drawing pixels) give each reg layer's line pixels; every
// other pixel is free.
// - Paint layer: the 4-connected components of the free pixels, numbered in
//   scan order (rows bottom-up, left to right, by first pixel), colour 0.
//   Every line and reg pixel takes a paint label too: a breadth-first
//   search from the free pixels through the line pixels (4 directions, ties
//   at equal distance to the lower id) gives each the first two distinct
//   paint labels that reach it; the first is its label, the pair its side
//   key. Line pixels no free pixel reaches take the nearest label; without
//   any free pixel the whole drawing is one paint region.
// - Line layer and each reg layer: the 8-connected components of its line
//   pixels with equal side key (a segment is "the line between A and B"; a
//   speck inside A is a segment of its own), in scan order, colours 511 and
//   5.
// - Capacity: a layer holds at most 65535 regions. When segmentation would
//   make more, a line or reg layer drops its smallest segments (the latest
//   in scan order first among equals), whose pixels become free pixels of
//   the paint region under them, and the paint layer merges its smallest
//   regions into the neighbour with the longest shared border. One
//   report_error line says how many; nothing wraps.
//
// Rows are split over threads inside the call (rasterkit's PixelParallel);
// the layers are the same, byte for byte, for any number of threads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/IntRect.h"

class DrawOneBitRLERunArray;
class KRVPixmap;
class ProcessParams;
class RegionLayerSet;

class RegionSegmenter {
  public:
    // What the capacity rule did in the last call on this thread.
    struct CapacityReport {
        int dropped_line_segments = 0;  // summed over the line and reg layers
        int merged_paint_regions = 0;
    };

    // grey: w x h 8-bit samples, rows top first (pixmap layout), stride bytes
    // apart. Null (with a message in error) for no pixels, a size outside
    // 1 ... 65535 or more than 2^31 pixels.
    static std::unique_ptr<RegionLayerSet> segment(
        const unsigned char* grey, std::ptrdiff_t stride, int w, int h,
        const std::vector<const DrawOneBitRLERunArray*>& reg_sources, const ProcessParams& params,
        std::string* error = nullptr, CapacityReport* report = nullptr);
    // The same from an 8-bit grey pixmap (type 2); null for another type.
    static std::unique_ptr<RegionLayerSet> segment(
        const KRVPixmap& grey, const std::vector<const DrawOneBitRLERunArray*>& reg_sources,
        const ProcessParams& params, std::string* error = nullptr,
        CapacityReport* report = nullptr);

    struct ComponentStats {
        int64_t area = 0;
        IntRect bounds;
    };
    // Connected components of a w x h byte mask (non-zero set, rows in
    // order), 4- or 8-connected, numbered in scan order; labels gets one int
    // per pixel (-1 unset) and stats one entry per component. Answers the
    // count. The labelling step of segment, alone, for comparisons.
    static int label_mask(const unsigned char* mask, int w, int h, bool eight_connected,
                          std::vector<int32_t>& labels, std::vector<ComponentStats>* stats);
};

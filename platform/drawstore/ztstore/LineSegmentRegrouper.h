#pragma once
// LineSegmentRegrouper: forms the line layer's segments again around paint
// regions that a newly drawn line cut out of another.
//
// A segment is a line between two paint regions: processing gives each
// line pixel a side key, the first two paint regions whose breadth-first
// search through the line pixels (4 directions, from the free pixels)
// reaches it, and makes the 8-connected line pixels of equal key one
// region. A line that closes a gap cuts a region in two, so the lines
// around the new piece now lie between other regions than when they were
// labelled: an outline open at a gap is one segment from end to end, and
// once the gap is closed it is three (the arc under the new piece, the
// stripe above it and the rest). Without regrouping, inking the arc would
// ink all of them.
//
// regroup takes the line and reg regions with a pixel next to a free pixel
// of a new piece or up to 8 steps into the lines from one (in a thick line
// a key travels that far from the piece's side, to the far row of a stripe
// between the piece and another region), works out their pixels' side
// keys exactly as processing would (the search running through the line
// and reg pixels up to 16 steps around them, as far as a key travels into
// a line up to 32 pixels wide), and makes those regions' pixels, layer by
// layer, the 8-connected pixels of equal key. Each new segment keeps the
// id of the old segment holding most of its pixels (largest segments
// choose first, an id going once); the others get new ids; each segment
// takes the colour of the old segment holding most of its pixels; an old
// segment left without pixels is gone. The pixels of those regions also
// lie over the first region that reaches them again, as processing puts
// them. Writes go through RegionLayer, so the caller's journal of the
// layers records them.
#include <cstdint>
#include <vector>

#include "platform/drawstore/ztstore/ZtLColour.h"

class RegionLayerSet;

class LineSegmentRegrouper {
  public:
    // One slot and stamp per pixel that the caller keeps from call to call
    // (a drawing's scratch), so that a large drawing's pixel index is not
    // made anew each time: resized when its size is not the layers', the
    // stamp raised by each call.
    struct Scratch {
        std::vector<uint32_t>& stamps;
        std::vector<int32_t>& slots;
        uint32_t& stamp;
    };

    // new_pieces: paint ids that a split just made. Nothing happens for an
    // empty list or a set without a line layer. Answers the layers where a
    // segment could not get an id of its own because the layer's ids ran
    // out: its pixels then keep an id that another segment holds too (the
    // caller marks those layers as possibly disconnected).
    static std::vector<int> regroup(RegionLayerSet& layers,
                                    const std::vector<zt_region>& new_pieces, Scratch& scratch);
};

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
// regroup works out the side keys, exactly as processing would, over every
// line and reg pixel joined (4-connected through such pixels) to a pixel
// of a new piece, widened to whole line regions, and makes the line
// regions there the 8-connected pixels of equal key. Each new segment keeps
// the id of the old segment holding most of its pixels (largest segments
// choose first, an id going once); the others get new ids with that old
// segment's colour (a segment keeps the colour most of it had); an old
// segment left without pixels is gone. The line and reg pixels worked on
// also lie over the first region that reaches them again, as processing
// puts them. Reg layers keep their regions. Writes go through RegionLayer,
// so the caller's journal of layers 0 and 1 records them.
#include <vector>

#include "platform/drawstore/ztstore/ZtLColour.h"

class RegionLayerSet;

class LineSegmentRegrouper {
  public:
    // new_pieces: paint ids that a split just made. Nothing happens for an
    // empty list or a set without a line layer. False when a segment could
    // not get an id of its own because the layer's ids ran out: its pixels
    // then keep an id that another segment holds too (the caller marks the
    // layer as possibly disconnected).
    static bool regroup(RegionLayerSet& layers, const std::vector<zt_region>& new_pieces);
};

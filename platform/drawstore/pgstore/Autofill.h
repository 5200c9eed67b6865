#pragma once
// Autofill: paints the unpainted regions of the current drawing with the
// colours of the matching regions of a source drawing (normally the
// previous drawing of the level), as one undo step.
//
// Registration: each pixel of the current drawing goes onto the field chart
// through its alignment (origin, dpi / 60 pixels to the field unit, rotation
// in degrees anticlockwise about the origin) and into the source through
// the inverse of the source's alignment.
//
// Matching, on the paint layer only: each region R of colour "Unpainted"
// (system 0) takes the colour of one source region S it overlaps whose
// colour is neither system 0 nor 1, whose centroid lies within
// max_distance field units of R's, and whose area, scaled into R's pixels
// by the square of the dpi ratio, differs from R's by at most
// max_area_diff_pct percent of the larger of the two. Among those the
// largest overlap wins, then the smaller centroid distance, then the lower
// id. Colours pass through their templates (a source colour becomes the
// same template colour in the current drawing); a colour whose template the
// current drawing lacks leaves R unpainted.
//
// Every fill is one recorded event. When at least one region was filled,
// the step is closed as "Autofill" on the current drawing's undo manager;
// when none was, nothing is recorded and no step is closed. O(W x H).
#include "platform/drawstore/ztstore/ZtLColour.h"

class Drawing;

class Autofill {
  public:
    // The painting window's thresholds.
    static constexpr double default_max_distance = 30.0;       // field units
    static constexpr double default_max_area_diff_pct = 40.0;  // % of the larger area
    // The label of the step it closes.
    static constexpr const char* step_label = "Autofill";

    // Looks both drawings up by id (DrawingLender), fills, and gives them
    // back. Answers the number of regions filled: 0 for an id of -1 or one
    // the store does not know, equal ids, or any refusal of the overload.
    static int autofill(int curr_id, int src_id, double max_distance, double max_area_diff_pct);

    // The same on drawings the caller holds. 0, changing nothing, for a
    // null or identical pair, a current drawing that is not editable, either
    // drawing unprocessed, an alignment without a positive finite dpi, or
    // when nothing matches.
    static int autofill(Drawing* curr, const Drawing* src, double max_distance,
                        double max_area_diff_pct);
};

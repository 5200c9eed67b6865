#pragma once
// InkPref: how the painting canvas shows one layer of the drawing: an
// override colour for the layer's lines, and a paler colour for the parts of
// a reg layer that are reg-off. A plain value, copied whole.

#include "platform/krvlib/KRVColour.h"

struct InkPref {
    KRVColour colour;
    // Draw the layer in the override colour.
    bool shown = true;
    // Normally the colour faded half-way to white (InkPref::faded).
    KRVColour reg_off_colour;
    // Also draw reg-off parts in reg_off_colour; the canvas honours it only
    // when shown is set.
    bool reg_off_shown = true;

    KRVColour inq_colour() const { return colour; }

    // The usual preference for a colour: shown, reg-off shown, and the
    // reg-off colour the colour faded half-way to white.
    static InkPref for_colour(const KRVColour& c);
    static KRVColour faded(const KRVColour& c);
};

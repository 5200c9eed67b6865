#pragma once
// The ten named colours every part of the system shares (the fixed colour
// cards use three of them). Built at static initialisation and kept to the
// end of the run; components run from 0 to 1.

#include "platform/krvlib/KRVColour.h"

extern const KRVColour black_colour;       // grey 0
extern const KRVColour dark_grey_colour;   // grey 1/3
extern const KRVColour light_grey_colour;  // grey 2/3
extern const KRVColour white_colour;       // grey 1
extern const KRVColour red_colour;         // (1, 0, 0)
extern const KRVColour green_colour;       // (0, 1, 0)
extern const KRVColour blue_colour;        // (0, 0, 1)
extern const KRVColour clear_colour;       // (0, 0, 0), alpha 0
extern const KRVColour lime_colour;        // (0.7137, 0.8902, 0)
extern const KRVColour teal_colour;        // (0, 0.5333, 0.6314)

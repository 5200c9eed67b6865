/*
 * Defines the shared colours; including the header first matters, because a namespace-scope const
 * without an earlier extern declaration would be private to this source.
 */
#include "compositor/imagenodes/ColourConstants.h"

const KRVColour black_colour(0.0);
const KRVColour dark_grey_colour(0.3333333333333333);
const KRVColour light_grey_colour(0.6666666666666666);
const KRVColour white_colour(1.0);
const KRVColour red_colour(1.0, 0.0, 0.0);
const KRVColour green_colour(0.0, 1.0, 0.0);
const KRVColour blue_colour(0.0, 0.0, 1.0);
// The fourth argument is alpha; the colours made without it are opaque.
const KRVColour clear_colour(0.0, 0.0, 0.0, 0.0);
const KRVColour lime_colour(0.7137, 0.8902, 0.0);
const KRVColour teal_colour(0.0, 0.5333, 0.6314);

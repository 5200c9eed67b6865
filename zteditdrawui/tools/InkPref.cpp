/*
 * Builds a layer's preference from one colour, deriving the paler reg-off colour from it.
 */
#include "zteditdrawui/tools/InkPref.h"

InkPref InkPref::for_colour(const KRVColour& c) {
    InkPref pref;
    pref.colour = c;
    pref.reg_off_colour = faded(c);
    return pref;
}

KRVColour InkPref::faded(const KRVColour& c) {
    KRVColour f = c;
    f.fade_to_white(0.5);
    return f;
}

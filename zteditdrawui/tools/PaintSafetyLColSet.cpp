/*
 * Tests by exclusion, so any other colour number counts as protected.
 */
#include "zteditdrawui/tools/PaintSafetyLColSet.h"

bool PaintSafetyLColSet::includes(zt_lcolour c) const {
    return c != ZT_LCOLOUR_UNPAINTED && c != ZT_LCOLOUR_CLEAR;
}

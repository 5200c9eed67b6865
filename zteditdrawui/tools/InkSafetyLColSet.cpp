/*
 * Tests colour numbers alone: 2 fails, as does 511, whose low byte is 255.
 */
#include "zteditdrawui/tools/InkSafetyLColSet.h"

bool InkSafetyLColSet::includes(zt_lcolour c) const {
    return c != 2 && (c & 0xff) != 255;
}

/*
 * Gives the base set, which answers false for each colour.
 */
#include "platform/drawstore/ztstore/VLColSet.h"

VLColSet::~VLColSet() = default;

bool VLColSet::includes(zt_lcolour) const {
    return false;
}

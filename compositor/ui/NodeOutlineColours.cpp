/*
 * Builds the shared read-only colour set on the first call.
 */
#include "compositor/ui/NodeOutlineColours.h"

const NodeOutlineColours& NodeOutlineColours::inq_colours() {
    static const NodeOutlineColours colours;
    return colours;
}

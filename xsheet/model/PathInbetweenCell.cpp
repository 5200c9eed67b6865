/*
 * Finds how far along its path an inbetween lies by blending the distances of the keys around it.
 */
#include "xsheet/model/PathInbetweenCell.h"

#include "xsheet/model/PathKeyCell.h"

PathInbetweenCell::PathInbetweenCell(PathKeyCell* parent, int offset)
    : NumericInbetweenCell(parent, offset) {}

PathInbetweenCell::~PathInbetweenCell() = default;

double PathInbetweenCell::inq_distance_along_path() const {
    auto* from = dynamic_cast<PathKeyCell*>(inq_prev_key());
    auto* to = dynamic_cast<PathKeyCell*>(inq_next_key());
    double d0 = from != nullptr ? from->inq_distance_along_path() : 0.0;
    // Without a following path key the distance stays at d0.
    double d1 = to != nullptr ? to->inq_distance_along_path() : d0;
    // With d0 10, d1 30 and factor 0.25 this gives 15.
    return d0 + (d1 - d0) * inq_ifactor();
}

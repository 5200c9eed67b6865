#pragma once
// PathInbetweenCell: an inbetween of a path track. Its data, made on first
// use, holds the position along the path that the track's policy computes.
// Never stored.

#include "xsheet/model/NumericInbetweenCell.h"

class PathKeyCell;

class PathInbetweenCell : public NumericInbetweenCell {
  public:
    PathInbetweenCell(PathKeyCell* parent, int offset);
    ~PathInbetweenCell() override;

    // d0 + (d1 - d0) x factor, with d0 and d1 the distances along the path of
    // the parent key and of its next key (d0 without a next key).
    double inq_distance_along_path() const;
};

#pragma once
// VLColSet: a set of protected logical colours. includes(c) means "c is
// protected": an edit given the set leaves regions of such colours alone.
// A plain VLColSet protects nothing; tools derive the sets they need.
#include "platform/drawstore/ztstore/ZtLColour.h"

class VLColSet {
  public:
    VLColSet() = default;
    virtual ~VLColSet();
    virtual bool includes(zt_lcolour c) const;
};

#pragma once
// InkSafetyLColSet: the colours the Ink Line Toggle protects from the ink
// tools: every colour except system colour 2 (the line colour) and the
// colours whose index is 255 (each palette's default ink).
#include "platform/drawstore/ztstore/VLColSet.h"

class InkSafetyLColSet : public VLColSet {
  public:
    bool includes(zt_lcolour c) const override;
};

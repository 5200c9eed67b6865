#pragma once
// PaintSafetyLColSet: the colours the Paint Toggle protects from the paint
// tools: every colour except system colours 0 (unpainted) and 1 (clear).
#include "platform/drawstore/ztstore/VLColSet.h"

class PaintSafetyLColSet : public VLColSet {
  public:
    bool includes(zt_lcolour c) const override;
};

#pragma once
// OrvaneInitObject: a start-up hook for code outside the program. Making
// one registers it with OrvaneInitController; its init runs during
// Orvane's start-up, after the node families are set up and before the
// accelerators are loaded. The controller owns registered hooks.

#include "platform/krvlib/KRVObject.h"

class OrvaneInitObject : public KRVObject {
  public:
    OrvaneInitObject();
    ~OrvaneInitObject() override;

    virtual void init() = 0;
};

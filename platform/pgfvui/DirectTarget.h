#pragma once
// DirectTarget: something drawings are shown on directly, which can be
// emptied of them in one call.
class DirectTarget {
  public:
    virtual ~DirectTarget() = default;
    // Takes every shown drawing away.
    virtual void clear() = 0;
};

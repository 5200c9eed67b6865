#pragma once
// ClearableTarget: something drawings are shown on directly, which can be
// emptied of them in one call.
class ClearableTarget {
  public:
    virtual ~ClearableTarget() = default;
    // Takes every shown drawing away.
    virtual void clear() = 0;
};

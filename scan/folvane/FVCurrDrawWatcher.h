#pragma once
// FVCurrDrawWatcher: hears from the drawing store when the current drawing
// changes and hands the entered drawing's id (-1 for none) to a callback;
// Folvane saves the level then when automatic saving is on.

#include <functional>

#include "platform/drawstore/pgstore/CurrDrawWatcher.h"

class FVCurrDrawWatcher : public CurrDrawWatcher {
  public:
    explicit FVCurrDrawWatcher(std::function<void(int)> entered);
    ~FVCurrDrawWatcher() override;

    void curr_changed(int left_id, int entered_id) override;

  private:
    std::function<void(int)> m_entered;
};

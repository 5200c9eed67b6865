#pragma once
// PGCurrDrawWatcher: hands every change of the current drawing to the
// running Pigmora application (curr_changed), ids unchanged. Stateless.

#include "platform/drawstore/pgstore/CurrDrawWatcher.h"

class PGCurrDrawWatcher : public CurrDrawWatcher {
  public:
    ~PGCurrDrawWatcher() override;
    void curr_changed(int left_id, int entered_id) override;
};

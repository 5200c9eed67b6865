#pragma once
// SpliceDisEnableCallBack: the callback Tessary hands to every request to an
// image-creation service. Tessary keeps its windows as they are while a
// service works, so both operations only agree.

#include "platform/naming/DisEnableCallBack.h"

class SpliceDisEnableCallBack : public DisEnableCallBack {
  public:
    SpliceDisEnableCallBack();
    ~SpliceDisEnableCallBack() override;

    bool disable() override;
    bool enable() override;
};

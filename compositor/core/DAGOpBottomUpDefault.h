#pragma once
// DAGOpBottomUpDefault: the default operation of a bottom-up walk, run on
// nodes that offer no operation of their own; it signals "Failed!".

#include "compositor/core/DAGOpBottomUp.h"

class DAGOpBottomUpDefault : public DAGOpBottomUp {
  public:
    DAGOpBottomUpDefault() : DAGOpBottomUp(nullptr) {}
    ~DAGOpBottomUpDefault() override;

    void execute() override;
};

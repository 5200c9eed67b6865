#pragma once
// DAGOpDefaultTypeChecker: the type check of an ordinary node: every input
// channel must receive its declared data type (or a type that converts to
// it); the outputs then carry their declared types. Fails with
// "Incompatiable Types" (1002).

#include "compositor/core/DAGOpBottomUp.h"

class DAGOpDefaultTypeChecker : public DAGOpBottomUp {
  public:
    explicit DAGOpDefaultTypeChecker(DAGOpNode* node) : DAGOpBottomUp(node) {}
    ~DAGOpDefaultTypeChecker() override;

    void execute() override;
};

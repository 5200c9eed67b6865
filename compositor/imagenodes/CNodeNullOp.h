#pragma once
// CNodeNullOp: the pass-through operation of the output node and of the
// null, group, macro, transmit and receive nodes: the data of the first
// input channel goes on unchanged (the CNodeOp defaults). It computes in
// interactive evaluations and lets the operations feeding it draw straight
// through it into its consumer.

#include "compositor/core/CNodeOp.h"

class CNodeNullOp : public CNodeOp {
  public:
    explicit CNodeNullOp(CNode* node);
    ~CNodeNullOp() override;

    bool inq_composite_through() const override { return true; }
    bool inq_interactive() const override { return true; }
};

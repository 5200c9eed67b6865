#pragma once
// DAGOpUniversalTypeChecker: the type check of a node that takes whatever
// data reaches it (universal), or, with the generic flag, whatever data its
// generic operations serve: the outputs carry the types that all inputs
// share (after conversion if need be), or every type the node can take when
// nothing is connected. With the walker's store-result flag set, the node
// keeps the types found (CNode::set_types). Fails with "Incompatiable
// Types" (1002).

#include "compositor/core/DAGOpBottomUp.h"

class DAGOpUniversalTypeChecker : public DAGOpBottomUp {
  public:
    DAGOpUniversalTypeChecker(DAGOpNode* node, bool generic)
        : DAGOpBottomUp(node), m_generic(generic) {}
    ~DAGOpUniversalTypeChecker() override;

    void execute() override;
    bool inq_is_generic() const { return m_generic; }

  private:
    bool m_generic;
};

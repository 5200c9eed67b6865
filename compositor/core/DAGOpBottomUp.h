#pragma once
// DAGOpBottomUp: a node operation of a walk from the sources towards the
// root: it reads the data of the node's input channels and sets the data
// of its output channels.

#include "compositor/core/DAGOpBase.h"

class DAGOpBottomUp : public DAGOpBase {
  public:
    explicit DAGOpBottomUp(DAGOpNode* node) : DAGOpBase(node) {}
    ~DAGOpBottomUp() override;

    // The data of input channel i; null when there is none.
    KRVObject* inq_input(int i) const;
    // Makes data (owned) the data of output channel i; deletes it when the
    // node has no such channel.
    void set_output(int i, KRVObject* data);
};

#pragma once
// DAGOpTopDown: a node operation of a walk from the root towards the
// sources: it reads the data of the node's output channels and sets the
// data of its input channels.

#include "platform/krvlib/KRVObject.h"

class DAGOpNode;

class DAGOpTopDown : public KRVObject {
  public:
    explicit DAGOpTopDown(DAGOpNode* node) : m_node(node) {}
    ~DAGOpTopDown() override;

    virtual void execute() = 0;

    DAGOpNode* inq_node() const { return m_node; }
    // The data of output channel i; null when there is none.
    KRVObject* inq_output(int i) const;
    // Makes data (owned) the data of input channel i; deletes it when the
    // node has no such channel.
    void set_input(int i, KRVObject* data);

  private:
    DAGOpNode* m_node;
};

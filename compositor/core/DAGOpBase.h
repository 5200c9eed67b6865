#pragma once
// DAGOpBase: base of the node operations of a graph walk: the mirror node
// it works on and the walker that runs it.

#include "platform/krvlib/KRVObject.h"

class DAGExec;
class DAGOpNode;
class KRVError;

class DAGOpBase : public KRVObject {
  public:
    explicit DAGOpBase(DAGOpNode* node) : m_node(node) {}
    ~DAGOpBase() override;

    virtual void execute() = 0;

    DAGOpNode* inq_node() const { return m_node; }
    DAGExec* inq_exec() const { return m_exec; }
    void set_exec(DAGExec* exec) { m_exec = exec; }
    // Hands the error to the walker (DAGExec::signal_exception), which owns
    // it from then on; deleted when there is no walker. True when the walk
    // is to stop.
    bool signal_exception(KRVError* error);
    // The walker's store-result flag; false without a walker.
    bool inq_store_result() const;

  private:
    DAGOpNode* m_node;
    DAGExec* m_exec = nullptr;
};

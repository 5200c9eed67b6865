#pragma once
// DAGExecTCErrorCyclic: the error of the connection type check raised when
// a trial or real connection closes a loop; raised when the walk cannot sort the graph (code 1000).

#include "platform/krvlib/KRVError.h"

class DAGExecTCErrorCyclic : public KRVError {
  public:
    DAGExecTCErrorCyclic() : KRVError(1000, 0) {}
    DAGExecTCErrorCyclic(const DAGExecTCErrorCyclic&) = default;
    ~DAGExecTCErrorCyclic() override;

    // "No Loops allowed in the DAG"
    KRVString inq_description() const override;
    DAGExecTCErrorCyclic* clone() const override { return new DAGExecTCErrorCyclic(*this); }
};

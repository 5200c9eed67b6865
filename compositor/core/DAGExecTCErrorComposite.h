#pragma once
// DAGExecTCErrorComposite: the error of the connection type check raised when
// several connections meet on an input channel whose data cannot be combined (code 1001).

#include "platform/krvlib/KRVError.h"

class DAGExecTCErrorComposite : public KRVError {
  public:
    DAGExecTCErrorComposite() : KRVError(1001, 0) {}
    DAGExecTCErrorComposite(const DAGExecTCErrorComposite&) = default;
    ~DAGExecTCErrorComposite() override;

    // "Multiple Connections not allowed"
    KRVString inq_description() const override;
    DAGExecTCErrorComposite* clone() const override { return new DAGExecTCErrorComposite(*this); }
};

#pragma once
// DAGExecTCErrorType: the error of the connection type check raised when
// a channel receives data of a type it does not accept (code 1002).

#include "platform/krvlib/KRVError.h"

class DAGExecTCErrorType : public KRVError {
  public:
    DAGExecTCErrorType() : KRVError(1002, 0) {}
    DAGExecTCErrorType(const DAGExecTCErrorType&) = default;
    ~DAGExecTCErrorType() override;

    // "Incompatiable Types"
    KRVString inq_description() const override;
    DAGExecTCErrorType* clone() const override { return new DAGExecTCErrorType(*this); }
};

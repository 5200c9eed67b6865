#pragma once
// DAGOpGenericError: the error a graph walk raises when it runs its default
// operation on a node that has no operation of its own (code 0).

#include "platform/krvlib/KRVError.h"

class DAGOpGenericError : public KRVError {
  public:
    DAGOpGenericError() : KRVError(0, 0) {}
    DAGOpGenericError(const DAGOpGenericError&) = default;
    ~DAGOpGenericError() override;

    // "Failed!"
    KRVString inq_description() const override;
    DAGOpGenericError* clone() const override { return new DAGOpGenericError(*this); }
};

#pragma once
// DAGExecTypeCheckerReporter: remembers the code of the last error of a
// connection type check (1000 a loop, 1001 several connections where they
// cannot be combined, 1002 incompatible types; 0 none) and stops the walk.

#include "compositor/core/DAGExecReporter.h"

class DAGExecTypeCheckerReporter : public DAGExecReporter {
  public:
    DAGExecTypeCheckerReporter() = default;
    ~DAGExecTypeCheckerReporter() override;

    // Keeps the error's code, deletes the error and answers false.
    bool signal_exception(KRVError* error) override;
    int inq_error() const { return m_error; }
    void clear() { m_error = 0; }

  private:
    int m_error = 0;
};

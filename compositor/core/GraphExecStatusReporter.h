#pragma once
// GraphExecStatusReporter: a reporter that writes every error and status to
// the console (KRVConsole), one line each, and always lets the evaluation
// go on.

#include "compositor/core/GraphExecReporter.h"

class GraphExecStatusReporter : public GraphExecReporter {
  public:
    GraphExecStatusReporter() = default;
    ~GraphExecStatusReporter() override;

    // Writes the error to the console; true.
    bool signal_exception(KRVError* error) override;
    void report_status(KRVError* status) override;
};

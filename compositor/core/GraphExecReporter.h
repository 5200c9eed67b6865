#pragma once
// GraphExecReporter: receives what an evaluation reports. Registered with
// GraphExec::register_reporter (not owned by the evaluation). A reporter
// owns every error or status object handed to it.

#include "platform/krvlib/KRVObject.h"

class KRVError;

class GraphExecReporter : public KRVObject {
  public:
    GraphExecReporter() = default;
    ~GraphExecReporter() override;

    // An error raised during the evaluation; true lets the operation go on.
    virtual bool signal_exception(KRVError* error) = 0;
    // A progress report (CNodeStatus).
    virtual void report_status(KRVError* status) = 0;
};

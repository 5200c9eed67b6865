#pragma once
// DAGExecReporter: learns of the errors a graph walk raises. It owns every
// error handed to it; answering true asks the walk to go on.

class KRVError;

class DAGExecReporter {
  public:
    DAGExecReporter() = default;
    DAGExecReporter(const DAGExecReporter&) = default;
    DAGExecReporter& operator=(const DAGExecReporter&) = default;
    virtual ~DAGExecReporter();

    // The base deletes the error and asks the walk to stop.
    virtual bool signal_exception(KRVError* error);
};

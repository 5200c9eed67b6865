/*
 * Provides the fallback for raised errors, which ends a walk at the first one.
 */
#include "compositor/core/DAGExecReporter.h"

#include "platform/krvlib/KRVError.h"

DAGExecReporter::~DAGExecReporter() = default;

bool DAGExecReporter::signal_exception(KRVError* error) {
    delete error;
    return false;
}

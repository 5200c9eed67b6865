/*
 * Reduces an error to its code before freeing it, so the code outlives the walk; a null error
 * leaves the earlier code.
 */
#include "compositor/core/DAGExecTypeCheckerReporter.h"

#include "platform/krvlib/KRVError.h"

DAGExecTypeCheckerReporter::~DAGExecTypeCheckerReporter() = default;

bool DAGExecTypeCheckerReporter::signal_exception(KRVError* error) {
    if (error != nullptr) {
        m_error = error->inq_code();
        delete error;
    }
    return false;
}

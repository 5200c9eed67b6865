/*
 * Supplies the message for error code 1001, as a new string per call.
 */
#include "compositor/core/DAGExecTCErrorComposite.h"

DAGExecTCErrorComposite::~DAGExecTCErrorComposite() = default;

KRVString DAGExecTCErrorComposite::inq_description() const {
    return KRVString("Multiple Connections not allowed");
}

/*
 * Supplies the message that goes with error code 1002.
 */
#include "compositor/core/DAGExecTCErrorType.h"

DAGExecTCErrorType::~DAGExecTCErrorType() = default;

KRVString DAGExecTCErrorType::inq_description() const {
    return KRVString("Incompatiable Types");
}

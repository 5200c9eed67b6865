/*
 * Words the loop error that DAGExec::init signals when sorting the mirror fails.
 */
#include "compositor/core/DAGExecTCErrorCyclic.h"

DAGExecTCErrorCyclic::~DAGExecTCErrorCyclic() = default;

KRVString DAGExecTCErrorCyclic::inq_description() const {
    return KRVString("No Loops allowed in the DAG");
}

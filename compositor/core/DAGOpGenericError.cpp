/*
 * Answers each request for a description with the same fixed text.
 */
#include "compositor/core/DAGOpGenericError.h"

DAGOpGenericError::~DAGOpGenericError() = default;

KRVString DAGOpGenericError::inq_description() const {
    return KRVString("Failed!");
}

/*
 * Links an operation to its walker for errors and the store-result flag. On either path of
 * signal_exception the caller gives up the error.
 */
#include "compositor/core/DAGOpBase.h"

#include "compositor/core/DAGExec.h"
#include "platform/krvlib/KRVError.h"

DAGOpBase::~DAGOpBase() = default;

bool DAGOpBase::signal_exception(KRVError* error) {
    if (m_exec == nullptr) {
        delete error;
        return true;
    }
    return m_exec->signal_exception(error);
}

bool DAGOpBase::inq_store_result() const {
    return m_exec != nullptr && m_exec->inq_store_result();
}

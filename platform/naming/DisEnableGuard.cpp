/*
 * Ties disabling and enabling to one scope.
 */
#include "platform/naming/DisEnableGuard.h"

#include "platform/naming/DisEnableCallBack.h"

DisEnableGuard::DisEnableGuard(DisEnableCallBack* callback) : m_callback(callback) {
    if (m_callback != nullptr) {
        m_may_proceed = m_callback->disable();
        m_disabled = m_may_proceed;
    }
}

DisEnableGuard::~DisEnableGuard() {
    // Set only after a non-null callback agreed, so the pointer needs no check here.
    if (m_disabled) {
        m_callback->enable();
    }
}

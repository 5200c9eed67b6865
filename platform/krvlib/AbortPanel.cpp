/*
 * Shares a stop flag and a progress text between threads: the flag is atomic, the text is copied
 * under a lock.
 */
#include "platform/krvlib/AbortPanel.h"

AbortPanel::~AbortPanel() = default;

bool AbortPanel::inq_user_abort() {
    return m_user_abort.load(std::memory_order_acquire);
}

void AbortPanel::set_message(const KRVString& message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_message = message;
}

KRVString AbortPanel::inq_message() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_message;
}

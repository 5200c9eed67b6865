/*
 * Keeps a stream's first error and calls sync before reporting, so that failures in pending writes
 * count.
 */
#include "platform/krvlib/KRVStream.h"

#include "platform/krvlib/KRVUIServices.h"

KRVStream::~KRVStream() = default;

bool KRVStream::close_stream() {
    sync();
    return m_error == krv_stream_ok;
}

bool KRVStream::alert_user_if_error() {
    sync();
    if (m_error == krv_stream_ok) {
        return false;
    }
    run_alert_panel(m_message.c_str(), "File Error");
    return true;
}

void KRVStream::set_error(int code, const std::string& message) {
    if (m_error != krv_stream_ok) {
        return;
    }
    // Code 0 is stored as corrupt, because storing it would leave the failed stream looking sound.
    m_error = code == krv_stream_ok ? krv_stream_corrupt : code;
    m_message = m_name.empty() ? message : m_name + ": " + message;
}

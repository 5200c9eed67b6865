#include "platform/capturekit/SaneSession.h"

#include <pthread.h>
#include <sane/sane.h>

#include <mutex>

namespace {

std::mutex g_mutex;
int g_sessions = 0;

extern "C" void* exit_at_once(void*) {
    pthread_exit(nullptr);
}

// Backends built on SANE's thread helpers end their reader threads with
// pthread_exit and stop them with asynchronous pthread_cancel. The first
// thread in a process to unwind that way makes the C library load its
// unwinder, under the dynamic loader's lock; a reader cancelled just then
// dies holding that lock, and the next dlopen or dlclose (sane_exit's among
// them) waits for ever. Unwinding one thread of our own first leaves the
// unwinder loaded for good, so no reader ever takes that lock.
void load_thread_unwinder() {
    static std::once_flag once;
    std::call_once(once, [] {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, exit_at_once, nullptr) == 0) {
            pthread_join(thread, nullptr);
        }
    });
}

KRVString text_or_empty(SANE_String_Const s) {
    return KRVString(s != nullptr ? s : "");
}

}  // namespace

KRVString ScanDeviceInfo::inq_description() const {
    KRVString text = name;
    KRVString maker = vendor;
    if (!model.is_null()) {
        maker += maker.is_null() ? "" : " ";
        maker += model;
    }
    if (!maker.is_null()) {
        text += " (";
        text += maker;
        text += ")";
    }
    return text;
}

SaneSession::SaneSession() {
    load_thread_unwinder();
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_sessions == 0) {
        SANE_Int version = 0;
        SANE_Status status = sane_init(&version, nullptr);
        if (status != SANE_STATUS_GOOD) {
            m_error = KRVString("The scanner library could not be started: ") +
                      KRVString(sane_strstatus(status));
            return;
        }
    }
    ++g_sessions;
    m_open = true;
}

SaneSession::~SaneSession() {
    if (!m_open) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    if (--g_sessions == 0) {
        sane_exit();
    }
}

bool SaneSession::list_devices(std::vector<ScanDeviceInfo>& devices, KRVString& error) const {
    devices.clear();
    if (!m_open) {
        error = m_error;
        return false;
    }
    const SANE_Device** list = nullptr;
    SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        error = KRVString("The scanners could not be listed: ") + KRVString(sane_strstatus(status));
        return false;
    }
    for (int i = 0; list != nullptr && list[i] != nullptr; ++i) {
        ScanDeviceInfo info;
        info.name = text_or_empty(list[i]->name);
        info.vendor = text_or_empty(list[i]->vendor);
        info.model = text_or_empty(list[i]->model);
        info.type = text_or_empty(list[i]->type);
        if (!info.name.is_null()) {
            devices.push_back(info);
        }
    }
    return true;
}

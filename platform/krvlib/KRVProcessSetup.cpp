/*
 * Sets and queries how the whole process handles SIGXFSZ; the query passes sigaction no new
 * action, so it changes nothing.
 */
#include "platform/krvlib/KRVProcessSetup.h"

#include <signal.h>

void KRVProcessSetup::prepare() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

bool KRVProcessSetup::inq_file_size_signal_ignored() {
    struct sigaction now {};
    return ::sigaction(SIGXFSZ, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

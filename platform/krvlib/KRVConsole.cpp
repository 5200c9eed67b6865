/*
 * Turns reported errors into text on coutp, the pointer form passing through the reference form.
 */
#include "platform/krvlib/KRVConsole.h"

#include <memory>

#include "platform/krvlib/KRVTextOStream.h"

KRVConsole* KRVConsole::inq_console() {
    static KRVConsole console;
    return &console;
}

void KRVConsole::report(KRVError* error) {
    // Taken over before anything is written, so the error is freed on every way out.
    std::unique_ptr<KRVError> owned(error);
    if (owned != nullptr) {
        report(*owned);
    }
}

void KRVConsole::report(const KRVError& error) {
    inq_stream() << error.inq_description().str() << "\n";
}

KRVOStream& KRVConsole::inq_stream() {
    return coutp;
}

/*
 * Forwards errors and statuses alike to the console's report call, keeping no state of its own
 * between them.
 */
#include "compositor/core/GraphExecStatusReporter.h"

#include "platform/krvlib/KRVConsole.h"

GraphExecStatusReporter::~GraphExecStatusReporter() = default;

bool GraphExecStatusReporter::signal_exception(KRVError* error) {
    KRVConsole::inq_console()->report(error);
    return true;
}

void GraphExecStatusReporter::report_status(KRVError* status) {
    KRVConsole::inq_console()->report(status);
}

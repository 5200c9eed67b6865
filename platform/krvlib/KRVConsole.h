#pragma once
// KRVConsole: where errors and status reports that nobody else handles are
// shown. It writes each report as one line of text on the console text
// stream (coutp, standard output).

#include "platform/krvlib/KRVError.h"

class KRVOStream;

class KRVConsole {
  public:
    // The one console of the process.
    static KRVConsole* inq_console();

    // Writes the error's description and a newline, then deletes the error:
    // the console owns what it is given. A null error writes nothing.
    void report(KRVError* error);
    // The same for an error the caller keeps.
    void report(const KRVError& error);

    // The stream the console writes to.
    KRVOStream& inq_stream();

  private:
    KRVConsole() = default;
};

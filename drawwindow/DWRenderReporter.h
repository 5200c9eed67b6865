#pragma once
// DWRenderReporter: what the drawing window's render reports. Errors go to
// the console; the latest status (or error) text is kept for the window
// title. The worker thread writes the text while the user-interface thread
// reads it, so both go through a lock.

#include <mutex>
#include <set>
#include <string>

#include "compositor/core/GraphExecReporter.h"
#include "platform/krvlib/KRVString.h"

class DWRenderReporter : public GraphExecReporter {
  public:
    DWRenderReporter();
    ~DWRenderReporter() override;

    // Writes the error to the console (which deletes it) the first time its
    // text is met (deletes it otherwise), keeps its text and lets the
    // evaluation go on.
    bool signal_exception(KRVError* error) override;
    // Keeps the status's text and deletes the status.
    void report_status(KRVError* status) override;

    // A copy of the latest text, empty until something was reported.
    KRVString inq_status_text() const;
    void clear_status_text();
    // The latest error's text since clear_error_text, empty when none.
    KRVString inq_error_text() const;
    void clear_error_text();

  private:
    mutable std::mutex m_mutex;
    KRVString m_text;
    KRVString m_error;
    // The texts written to the console so far.
    std::set<std::string> m_told;
};

#pragma once
// AbortPanel: how a long operation learns that it should stop, and where it
// shows what it is doing.
//
// The operation asks inq_user_abort between steps and stops when it answers
// true; it may describe its progress with set_message. Both may be called
// from a worker thread while another thread (the user interface) calls
// set_user_abort or inq_message: everything here is thread-safe. Subclasses
// answer the abort query from their own source (a button, a worker's status)
// and must keep that answer thread-safe too.

#include <atomic>
#include <mutex>

#include "platform/krvlib/KRVString.h"

class AbortPanel {
  public:
    AbortPanel() = default;
    AbortPanel(const AbortPanel&) = delete;
    AbortPanel& operator=(const AbortPanel&) = delete;
    virtual ~AbortPanel();

    // True when the user asked to stop; here, what set_user_abort last set.
    virtual bool inq_user_abort();
    // The text describing the operation's progress.
    virtual void set_message(const KRVString& message);

    // Records the user's request to stop (or withdraws it).
    void set_user_abort(bool abort) { m_user_abort.store(abort, std::memory_order_release); }
    // A copy of the last message set; empty at first.
    KRVString inq_message() const;

  private:
    std::atomic<bool> m_user_abort{false};
    mutable std::mutex m_mutex;
    KRVString m_message;
};

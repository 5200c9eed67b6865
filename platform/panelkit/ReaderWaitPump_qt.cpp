#include "platform/panelkit/ReaderWaitPump_qt.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <utility>
#include <vector>

#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/HeldInput_qt.h"
#include "platform/rasterkit/ImageReaderProcess.h"

namespace {

// A wait shorter than this passes unnoticed; a longer one shows the busy
// pointer.
constexpr double k_busy_after_seconds = 0.5;

struct Held {
    QPointer<QObject> context;
    std::function<void()> work;
};

struct State {
    bool waiting = false;
    // The services whose busy pointer this wait turned on: the same ones
    // turn it off, even if others were installed meanwhile.
    KRVUIServices* busy = nullptr;
    std::vector<Held> held;
    bool release_queued = false;
    int waits = 0;
    int busy_waits = 0;
    // The process that installed the pump. A copy of the program made by
    // fork has only the thread that forked: Qt's painting helpers are not
    // there, so a repaint in it would wait for them for ever.
    pid_t owner = 0;
};

State& state() {
    static State s;
    return s;
}

void release_held() {
    State& s = state();
    s.release_queued = false;
    std::vector<Held> held;
    held.swap(s.held);
    for (Held& h : held) {
        // Each may read in turn, and wait; what comes after it is then held
        // again until that wait is over.
        if (h.context) {
            ReaderWaitPump::run_after_wait(h.context, std::move(h.work));
        }
    }
}

void waiting(double waited_seconds) {
    State& s = state();
    if (::getpid() != s.owner) {
        return;
    }
    if (!s.waiting) {
        s.waiting = true;
        ++s.waits;
    }
    if (waited_seconds >= k_busy_after_seconds && s.busy == nullptr) {
        if (KRVUIServices* ui = KRVUIServices::inq_ui_services()) {
            s.busy = ui;
            ++s.busy_waits;
            ui->set_busy_cursor(true);
        }
    }
    // Input is held: a click or a key is a command of the user's, and must
    // not run inside the command that is reading, nor be taken by what that
    // command shows after its read.
    HeldInput::take_queued();
}

void ended() {
    State& s = state();
    if (s.waiting) {
        // What came since the last look is held too.
        HeldInput::take_queued();
    }
    if (s.busy != nullptr) {
        KRVUIServices* ui = s.busy;
        s.busy = nullptr;
        ui->set_busy_cursor(false);
    }
    s.waiting = false;
    if (!s.held.empty() && !s.release_queued && QCoreApplication::instance() != nullptr) {
        // From the event loop, not from here: the command that read is still
        // running.
        s.release_queued = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), release_held, Qt::QueuedConnection);
    }
}

}  // namespace

void ReaderWaitPump::install() {
    state().owner = ::getpid();
    ImageReaderProcess::set_wait_pump({waiting, ended});
}

void ReaderWaitPump::remove() {
    ImageReaderProcess::set_wait_pump({});
}

bool ReaderWaitPump::inq_waiting() {
    return state().waiting;
}

void ReaderWaitPump::run_after_wait(QObject* context, std::function<void()> work) {
    State& s = state();
    if (!s.waiting) {
        work();
        return;
    }
    for (Held& h : s.held) {
        if (h.context == context) {
            h.work = std::move(work);
            return;
        }
    }
    s.held.push_back({QPointer<QObject>(context), std::move(work)});
}

int ReaderWaitPump::inq_waits() {
    return state().waits;
}

int ReaderWaitPump::inq_busy_waits() {
    return state().busy_waits;
}

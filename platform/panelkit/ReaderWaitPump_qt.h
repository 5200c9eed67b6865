#pragma once
// ReaderWaitPump: keeps the windows of a Qt application alive while its
// user-interface thread waits for an image reader process (the wait pump of
// ImageReaderProcess). KRVApp installs it for its user-interface thread.
//
// While such a wait lasts, the events that show the windows are handled:
// exposure and painting, layout, the window system's moves and resizes,
// Qt's own timers and queued calls. The user's input is not: it is held
// (HeldInput) and handed on, in order, once the command that read is over,
// so none of the user's commands runs in the middle of the one that reads
// and nothing the command shows after its read (an alert) takes it. Past
// half a second of waiting the busy pointer shows, through the
// user-interface services (one set_busy_cursor(true) per wait, undone when it ends).
//
// Two things that act on the program's models are kept out until the wait
// is over, through run_after_wait: the application's idle pass (it brings
// every window in step with its scene: a drawing window would restart or
// poll the render whose request is the one waiting, and windows would read
// a scene still being loaded) and the program's timers (TimedEvent: the
// drawing window's render poll starts render requests, which read images
// themselves; the render-job watcher shows its notice in a loop of its own,
// where the user's commands run). They run from the event loop once the
// wait is over.
//
// User-interface thread only; a forked copy of the program does not pump.

#include <QObject>
#include <functional>

class ReaderWaitPump {
  public:
    // Installs the pump for the calling thread; remove takes it away (a
    // wait under way is not affected).
    static void install();
    static void remove();

    // True from the first moment a wait pumps until that wait is over.
    static bool inq_waiting();
    // Runs work now; while a wait lasts, once it is over instead, from the
    // event loop (a later wait holds it again). Work held for the same
    // context is held once, the latest; it is dropped when context goes.
    static void run_after_wait(QObject* context, std::function<void()> work);
    // How many waits have pumped, and how many of them showed the busy
    // pointer, since the program started.
    static int inq_waits();
    static int inq_busy_waits();
};

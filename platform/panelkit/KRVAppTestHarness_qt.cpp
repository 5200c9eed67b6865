/*
 * Drives an application from a test by standing in for the user, the clock and the event loop. The
 * constructor sets up the QApplication, the scripted answers and the manual timers, and start then
 * brings up the program under test. Keys and mouse input are built as Qt events and sent
 * synchronously, so their handlers have run when a call returns. Work those handlers post or
 * schedule waits for process_events, run_idle_pass or the timer calls. The mouse calls share the
 * held button, which links a press to its moves and release.
 */
#include "platform/panelkit/KRVAppTestHarness_qt.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVApp_qt.h"
#include "platform/panelkit/KRVFormDialog_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/KRVWindow_qt.h"
#include "platform/panelkit/ManualTimerDriver.h"

// Exported by QtGui for its own test library: offers a key press to the
// shortcut map first, exactly as the window system's key events are. It is
// what makes a synthetic key reach an accelerator.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods,
                                               const QString& text = QString(),
                                               bool autorep = false, ushort count = 1);

namespace {

QApplication* ensure_application() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return app;
    }
    // Must be settled before the QApplication is constructed, as Qt picks its platform plugin
    // there. A value set by the caller is left alone.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Static because QApplication keeps using argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "panelkit-test";
    static char* argv[] = {name, nullptr};
    // Lives to the end of the process: Qt allows one application object.
    return new QApplication(argc, argv);
}

// Adds up independent bits: 5 is 1 + 4 and gives Shift with Control; 0 gives no modifier.
Qt::KeyboardModifiers qt_modifiers(int bits) {
    Qt::KeyboardModifiers m;
    if (bits & 1) {
        m |= Qt::ShiftModifier;
    }
    if (bits & 2) {
        m |= Qt::MetaModifier;
    }
    if (bits & 4) {
        m |= Qt::ControlModifier;
    }
    if (bits & 8) {
        m |= Qt::AltModifier;
    }
    return m;
}

Qt::MouseButton qt_button(int button) {
    switch (button) {
        case 1:
            return Qt::MiddleButton;
        case 2:
            return Qt::RightButton;
        default:
            return Qt::LeftButton;
    }
}

// button is the one that caused the event and held is the set down after it, as Qt expects: a
// press names its button in both, a move has no button, and a release has an empty held. The
// canvas point becomes a viewport position first, then a global one.
void send_mouse(GraphicCanvasView* view, QEvent::Type type, const Vector2& at,
                Qt::MouseButton button, Qt::MouseButtons held, int modifiers) {
    QWidget* viewport = view->viewport();
    const QPointF local = view->canvas2widget(at);
    QMouseEvent ev(type, local, viewport->mapToGlobal(local), button, held,
                   qt_modifiers(modifiers));
    QCoreApplication::sendEvent(viewport, &ev);
}

}  // namespace

struct KRVAppTestHarness::Impl {
    std::unique_ptr<KRVScriptedUIServices> ui;
    std::unique_ptr<ManualTimerDriver> timers;
    // Set by start and not owned; it must outlive later calls to run_idle_pass.
    KRVApp* app = nullptr;
    // The button a press holds until its release, as Qt's events carry it.
    Qt::MouseButton held = Qt::NoButton;
};

KRVAppTestHarness::KRVAppTestHarness() : m_impl(std::make_unique<Impl>()) {
    ensure_application();
    m_impl->ui = std::make_unique<KRVScriptedUIServices>(true);
    m_impl->timers = std::make_unique<ManualTimerDriver>(true);
}

KRVAppTestHarness::~KRVAppTestHarness() {
    // Pending events are delivered while the scripted services and timers still exist, since their
    // handlers may use them.
    process_events();
    m_impl->timers.reset();
    m_impl->ui.reset();
}

KRVScriptedUIServices& KRVAppTestHarness::ui() {
    return *m_impl->ui;
}

void KRVAppTestHarness::queue_dialog_answer(std::function<bool(KRVForm& form)> script) {
    m_impl->ui->queue_dialog_answer([script = std::move(script)](KRVModalDialog& dialog) {
        KRVForm* form = KRVFormDialog::form_of(dialog);
        // A dialog that has no form, or an empty script, is answered as Cancel.
        return form != nullptr && script ? script(*form) : false;
    });
}

ManualTimerDriver& KRVAppTestHarness::timers() {
    return *m_impl->timers;
}

bool KRVAppTestHarness::start(KRVApp& app) {
    m_impl->app = &app;
    if (app.InitInstance() == 0) {
        return false;
    }
    if (KRVMainFrame* frame = app.inq_main_frame()) {
        frame->show();
        frame->activateWindow();
        // Makes the frame Qt's active window at once, without waiting for the window system to
        // report it. A program without a main frame still counts as started.
        QApplication::setActiveWindow(frame);
    }
    process_events();
    return true;
}

void KRVAppTestHarness::run_idle_pass() {
    // Prefers the application given to start and falls back on the current one, so a test that
    // never called start can still run a pass.
    KRVApp* app = m_impl->app != nullptr ? m_impl->app : KRVApp::inq_app();
    if (app != nullptr) {
        app->idle_pass();
    }
}

int KRVAppTestHarness::advance_time(double seconds) {
    return m_impl->timers->advance(seconds);
}

int KRVAppTestHarness::fire_timers() {
    return m_impl->timers->fire_all();
}

void KRVAppTestHarness::process_events() {
    // processEvents does not deliver deleteLater requests made outside a running event loop, so
    // they are sent explicitly. The second call catches deletions requested by the handlers that
    // processEvents ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool KRVAppTestHarness::choose_menu_item(int command_id) {
    KRVApp* app = KRVApp::inq_app();
    QAction* action = app != nullptr ? app->inq_action(command_id) : nullptr;
    if (action == nullptr || !action->isEnabled()) {
        return false;
    }
    // Directly connected handlers run before this returns, but events they post stay queued,
    // unlike in press_key, which ends with process_events.
    action->trigger();
    return true;
}

bool KRVAppTestHarness::press_key(const char* key) {
    KRVApp* app = KRVApp::inq_app();
    KRVMainFrame* frame = app != nullptr ? app->inq_main_frame() : nullptr;
    if (frame == nullptr || key == nullptr) {
        return false;
    }
    const QKeySequence seq =
        QKeySequence::fromString(QString::fromUtf8(key), QKeySequence::PortableText);
    if (seq.isEmpty() || seq[0].key() == Qt::Key_unknown) {
        return false;
    }
    // Just the first chord is pressed: "Ctrl+K, Ctrl+C" would send Ctrl+K alone.
    const QKeyCombination combo = seq[0];
    // Window shortcuts match in the active window, so the frame is made active before the key is
    // offered.
    if (QApplication::activeWindow() != frame) {
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
    }
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : frame;
    const int code = static_cast<int>(combo.key());
    // True means that the shortcut map or an override handler took the key, and the widget then
    // gets no press or release, as with a real key.
    if (!qt_sendShortcutOverrideEvent(target, 0, code, combo.keyboardModifiers())) {
        QKeyEvent press(QEvent::KeyPress, code, combo.keyboardModifiers());
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, code, combo.keyboardModifiers());
        QCoreApplication::sendEvent(target, &release);
    }
    process_events();
    return true;
}

bool KRVAppTestHarness::save_screenshot(QWidget* widget, const KRVString& path) {
    if (widget == nullptr) {
        return false;
    }
    // grab renders the widget into a pixmap itself, so nothing has to be visible on a screen.
    const QPixmap picture = widget->grab();
    return !picture.isNull() && picture.save(QString::fromUtf8(path.c_str()), "PNG");
}

bool KRVAppTestHarness::save_screenshot(KRVWindow* window, const KRVString& path) {
    return window != nullptr && save_screenshot(window->inq_frame_widget(), path);
}

void KRVAppTestHarness::press(GraphicCanvasView* view, const Vector2& at, int modifiers,
                              int button) {
    if (view == nullptr) {
        return;
    }
    // Remembered so that later moves report the button as down and release knows which one to let
    // go.
    m_impl->held = qt_button(button);
    send_mouse(view, QEvent::MouseButtonPress, at, m_impl->held, m_impl->held, modifiers);
}

void KRVAppTestHarness::move_to(GraphicCanvasView* view, const Vector2& at, int modifiers) {
    if (view == nullptr) {
        return;
    }
    // Without an earlier press, held is empty and this is a plain hover move.
    send_mouse(view, QEvent::MouseMove, at, Qt::NoButton, m_impl->held, modifiers);
}

void KRVAppTestHarness::release(GraphicCanvasView* view, const Vector2& at, int modifiers) {
    if (view == nullptr) {
        return;
    }
    // A release without a press is sent as the left button's. held is emptied before sending,
    // because a release event no longer counts its own button as down.
    const Qt::MouseButton button = m_impl->held != Qt::NoButton ? m_impl->held : Qt::LeftButton;
    m_impl->held = Qt::NoButton;
    send_mouse(view, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
}

void KRVAppTestHarness::click(GraphicCanvasView* view, const Vector2& at, int modifiers,
                              int button) {
    press(view, at, modifiers, button);
    release(view, at, modifiers);
}

void KRVAppTestHarness::double_click(GraphicCanvasView* view, const Vector2& at, int modifiers,
                                     int button) {
    if (view == nullptr) {
        return;
    }
    // The order a window system delivers a double click in.
    click(view, at, modifiers, button);
    // The release inside click emptied held, so the second press sets it again.
    m_impl->held = qt_button(button);
    send_mouse(view, QEvent::MouseButtonDblClick, at, m_impl->held, m_impl->held, modifiers);
    release(view, at, modifiers);
}

void KRVAppTestHarness::drag(GraphicCanvasView* view, const Vector2& from, const Vector2& to,
                             int modifiers, int moves, int button) {
    if (view == nullptr) {
        return;
    }
    press(view, from, modifiers, button);
    const int n = std::max(1, moves);
    for (int i = 1; i <= n; ++i) {
        // The cast keeps the fraction from being cut to 0 by integer division. From (0, 0) to (8,
        // 4) in 4 moves gives (2, 1), (4, 2), (6, 3), (8, 4); a moves of 0 or less gives one jump
        // straight to the end.
        move_to(view, from + (to - from) * (static_cast<double>(i) / n), modifiers);
    }
    release(view, to, modifiers);
}

void KRVAppTestHarness::wheel(GraphicCanvasView* view, const Vector2& at, double notches,
                              int modifiers, bool horizontal) {
    if (view == nullptr) {
        return;
    }
    QWidget* viewport = view->viewport();
    const QPointF local = view->canvas2widget(at);
    // Qt counts wheel turns in eighths of a degree, 120 to a usual notch: 1 notch gives 120, half
    // a notch 60 and -2 notches -240. The pixel delta stays empty, as for a plain mouse wheel.
    const int angle = static_cast<int>(std::lround(notches * 120));
    const QPoint delta = horizontal ? QPoint(angle, 0) : QPoint(0, angle);
    QWheelEvent ev(local, viewport->mapToGlobal(local), QPoint(), delta, m_impl->held,
                   qt_modifiers(modifiers), Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &ev);
}

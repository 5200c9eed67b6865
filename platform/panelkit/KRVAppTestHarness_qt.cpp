#include "platform/panelkit/KRVAppTestHarness_qt.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>

#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVApp_qt.h"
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
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    static int argc = 1;
    static char name[] = "panelkit-test";
    static char* argv[] = {name, nullptr};
    // Lives to the end of the process: Qt allows one application object.
    return new QApplication(argc, argv);
}

}  // namespace

struct KRVAppTestHarness::Impl {
    std::unique_ptr<KRVScriptedUIServices> ui;
    std::unique_ptr<ManualTimerDriver> timers;
    KRVApp* app = nullptr;
};

KRVAppTestHarness::KRVAppTestHarness() : m_impl(std::make_unique<Impl>()) {
    ensure_application();
    m_impl->ui = std::make_unique<KRVScriptedUIServices>(true);
    m_impl->timers = std::make_unique<ManualTimerDriver>(true);
}

KRVAppTestHarness::~KRVAppTestHarness() {
    process_events();
    m_impl->timers.reset();
    m_impl->ui.reset();
}

KRVScriptedUIServices& KRVAppTestHarness::ui() {
    return *m_impl->ui;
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
        QApplication::setActiveWindow(frame);
    }
    process_events();
    return true;
}

void KRVAppTestHarness::run_idle_pass() {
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
    const QKeyCombination combo = seq[0];
    if (QApplication::activeWindow() != frame) {
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
    }
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : frame;
    const int code = static_cast<int>(combo.key());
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
    const QPixmap picture = widget->grab();
    return !picture.isNull() && picture.save(QString::fromUtf8(path.c_str()), "PNG");
}

bool KRVAppTestHarness::save_screenshot(KRVWindow* window, const KRVString& path) {
    return window != nullptr && save_screenshot(window->inq_frame_widget(), path);
}

#include "platform/panelkit/HeldInput_qt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <memory>

// Exported by QtGui (for its test library): hand a click or a key to a
// window exactly as the window system's own are handed on, the program's
// shortcuts, focus and grabs and all.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods,
                                      int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k,
                                    Qt::KeyboardModifiers mods, const QString& text = QString(),
                                    bool autorep = false, ushort count = 1);

namespace {

// How often the handing on looks again while a loop opened after the wait
// (an alert of the command that waited) still runs.
constexpr int k_retry_ms = 20;

struct Item {
    std::unique_ptr<QEvent> event;
    QPointer<QWindow> window;
    // Pointer events: the widget that was under the pointer, and where in it.
    QPointer<QWidget> widget;
    QPointF local;
};

// Takes the input events while take_queued runs.
class Taker : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

struct State {
    Taker* taker = nullptr;
    bool taking = false;
    bool handing_on = false;
    bool asked = false;
    // The deepest event loop the handing on may run in: the one the
    // command that waited ran from.
    int level = 0;
    std::deque<Item> held;
};

State& state() {
    static State s;
    return s;
}

void hold(QWindow* window, const QEvent* event) {
    Item item;
    item.event.reset(event->clone());
    item.window = window;
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove ||
        type == QEvent::Wheel) {
        // The widget under the pointer, from the window's own widget (no
        // round trip to the window system, which may still be busy).
        const QPointF at = static_cast<const QSinglePointEvent*>(event)->position();
        if (QWidget* host = QWidget::find(window->winId())) {
            QWidget* under = host->childAt(at.toPoint());
            item.widget = under != nullptr ? under : host;
            item.local = at - QPointF(item.widget->mapTo(host, QPoint(0, 0)));
        }
    }
    state().held.push_back(std::move(item));
}

bool Taker::eventFilter(QObject* watched, QEvent* event) {
    if (!state().taking) {
        return false;
    }
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // The key is taken whole below: no shortcut acts on it now.
            event->accept();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Close:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            if (watched->isWindowType() && event->spontaneous()) {
                hold(static_cast<QWindow*>(watched), event);
                return true;
            }
            return false;
        default:
            return false;
    }
}

// Hands one held event on, as the header says.
void hand_on(Item& item) {
    QEvent* event = item.event.get();
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            QWindow* window = item.window != nullptr ? item.window.data()
                                                     : QGuiApplication::focusWindow();
            if (window != nullptr) {
                qt_handleKeyEvent(window, key->type(), key->key(), key->modifiers(), key->text(),
                                  key->isAutoRepeat(), static_cast<ushort>(key->count()));
            }
            return;
        }
        case QEvent::MouseButtonDblClick:
            // Made again from the two presses handed on.
            return;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            break;
        case QEvent::Close:
            if (item.window != nullptr) {
                QCloseEvent close;
                QCoreApplication::sendEvent(item.window, &close);
            }
            return;
        default:
            // A pen's or a finger's strokes are not made again.
            return;
    }
    // The pointer's events go to the widget they were aimed at, wherever it
    // now lies, through the window that holds it.
    QWidget* target = item.widget;
    QWidget* host = target != nullptr ? target->nativeParentWidget() : nullptr;
    QWindow* window = host != nullptr ? host->windowHandle() : nullptr;
    if (window == nullptr || !target->isVisible()) {
        return;
    }
    const QPointF at = QPointF(target->mapTo(host, QPoint(0, 0))) + item.local;
    const QPointF global = QPointF(host->mapToGlobal(QPoint(0, 0))) + at;
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        QWheelEvent moved(at, global, wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                          wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                          wheel->pointingDevice());
        QCoreApplication::sendEvent(window, &moved);
        return;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    qt_handleMouseEvent(window, at, global, mouse->buttons(), mouse->button(), mouse->type(),
                        mouse->modifiers(), static_cast<int>(mouse->timestamp()));
}

void hand_on_held() {
    State& s = state();
    s.asked = false;
    if (s.handing_on) {
        // The handing on under way goes on with what was added.
        return;
    }
    if (s.taking || QThread::currentThread()->loopLevel() > s.level) {
        // Still inside the command that waited (another wait of it, its
        // alert's loop): later.
        s.asked = true;
        QTimer::singleShot(k_retry_ms, qApp, hand_on_held);
        return;
    }
    s.handing_on = true;
    while (!s.held.empty()) {
        Item item = std::move(s.held.front());
        s.held.pop_front();
        hand_on(item);
    }
    s.handing_on = false;
}

}  // namespace

void HeldInput::take_queued() {
    State& s = state();
    if (qApp == nullptr || s.taking) {
        return;
    }
    if (s.taker == nullptr) {
        s.taker = new Taker;
        s.taker->setParent(qApp);
        qApp->installEventFilter(s.taker);
    }
    const std::size_t before = s.held.size();
    s.taking = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    s.taking = false;
    if (s.held.size() == before) {
        return;
    }
    const int level = QThread::currentThread()->loopLevel();
    s.level = before == 0 ? level : std::min(s.level, level);
    if (!s.asked && !s.handing_on) {
        s.asked = true;
        QMetaObject::invokeMethod(qApp, hand_on_held, Qt::QueuedConnection);
    }
}

int HeldInput::inq_held() {
    return static_cast<int>(state().held.size());
}

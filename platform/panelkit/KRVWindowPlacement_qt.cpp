#include "platform/panelkit/KRVWindowPlacement_qt.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// Marks a window the rule has seen, so only its first show is fitted.
const char* const k_placed = "krv_placed_on_screen";

// The frame's decorations before the window system has drawn them: a title
// bar and thin borders, as most desktops draw them.
constexpr int k_guess_title = 32;
constexpr int k_guess_border = 4;

bool has_real_screen() {
    return QGuiApplication::platformName() != QStringLiteral("offscreen");
}

}  // namespace

void KRVWindowPlacement::install() {
    static KRVWindowPlacement* filter = nullptr;
    if (filter != nullptr || qApp == nullptr) {
        return;
    }
    filter = new KRVWindowPlacement;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

QRect KRVWindowPlacement::fitted(const QRect& frame, const QRect& area, const QSize& minimum) {
    QRect r = frame;
    r.setWidth(std::max(std::min(r.width(), area.width()), minimum.width()));
    r.setHeight(std::max(std::min(r.height(), area.height()), minimum.height()));
    // Right and bottom first, so a window larger than the area keeps its
    // top-left corner (title bar and menus) inside it.
    if (r.right() > area.right()) {
        r.moveRight(area.right());
    }
    if (r.bottom() > area.bottom()) {
        r.moveBottom(area.bottom());
    }
    if (r.left() < area.left()) {
        r.moveLeft(area.left());
    }
    if (r.top() < area.top()) {
        r.moveTop(area.top());
    }
    return r;
}

bool KRVWindowPlacement::fit(QWidget* w) {
    if (w == nullptr || !has_real_screen()) {
        return false;
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
        QMdiArea* area = sub->mdiArea();
        if (area == nullptr || !area->viewport()->isVisible() || area->viewport()->width() < 1 ||
            area->viewport()->height() < 1) {
            return false;
        }
        const QRect now = sub->geometry();
        const QRect want = fitted(now, area->viewport()->rect(), sub->minimumSize());
        if (want == now) {
            return false;
        }
        sub->setGeometry(want);
        return true;
    }
    if (!w->isWindow()) {
        return false;
    }
    QScreen* screen = w->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return false;
    }
    // The frame around the window's own area: as drawn once it has been on
    // screen, else as desktops usually draw it.
    const QRect inner = w->geometry();
    const QRect outer = w->frameGeometry();
    int left = inner.left() - outer.left();
    int top = inner.top() - outer.top();
    int right = outer.right() - inner.right();
    int bottom = outer.bottom() - inner.bottom();
    if (outer == inner && !w->testAttribute(Qt::WA_WState_Created)) {
        left = right = bottom = k_guess_border;
        top = k_guess_title;
    }
    const QRect frame = inner.adjusted(-left, -top, right, bottom);
    const QSize extra(left + right, top + bottom);
    const QRect want_frame = fitted(frame, screen->availableGeometry(), w->minimumSize() + extra);
    const QRect want = want_frame.adjusted(left, top, -right, -bottom);
    if (want == inner) {
        return false;
    }
    if (want.size() != inner.size()) {
        w->resize(want.size());
    }
    // A window's position is its frame's.
    w->move(want_frame.topLeft());
    return true;
}

void KRVWindowPlacement::show_on_screen(QWidget* w) {
    if (w == nullptr) {
        return;
    }
    w->setProperty(k_placed, true);
    fit(w);
    w->show();
}

bool KRVWindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType() ||
        watched->property(k_placed).toBool() || !has_real_screen()) {
        return QObject::eventFilter(watched, event);
    }
    auto* w = static_cast<QWidget*>(watched);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
        // The frame's window area is laid out only once the event loop
        // runs (it may be showing for the first time itself): the child is
        // fitted then, against the area's real size.
        w->setProperty(k_placed, true);
        QPointer<QMdiSubWindow> later(sub);
        QMetaObject::invokeMethod(
            this,
            [later]() {
                if (later != nullptr && later->isVisible()) {
                    fit(later);
                }
            },
            Qt::QueuedConnection);
    } else if (w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip &&
               w->windowType() != Qt::Desktop) {
        // Shown now, before the window system maps it.
        w->setProperty(k_placed, true);
        fit(w);
    }
    return QObject::eventFilter(watched, event);
}

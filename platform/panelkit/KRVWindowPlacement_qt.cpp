#include "platform/panelkit/KRVWindowPlacement_qt.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace {

// Marks a window the rule has seen, so only its first show is fitted.
const char* const k_placed = "krv_placed_on_screen";

// Marks a top-level window the rule placed before the window system framed
// it: once framed, it is checked again with the frame as drawn.
const char* const k_check_framed = "krv_check_when_framed";
// The window a tool window was placed beside (a QPointer<QWidget>), so the
// check places it beside that window again.
const char* const k_beside = "krv_placed_beside";

// The frame's decorations before the window system has drawn any: a title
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

namespace {

// The frame around w as Qt knows it: none until the window system framed it.
QMargins drawn_margins(const QWidget* w) {
    const QRect inner = w->geometry();
    const QRect outer = w->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

// Whether the window system has framed w as a window the user moves (its
// frame known, and not the thinner one of a maximised window).
bool framed_as_movable(const QWidget* w) {
    return w->isWindow() && w->isVisible() && w->testAttribute(Qt::WA_Mapped) &&
           w->frameGeometry() != w->geometry() &&
           (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) == 0 &&
           w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip;
}

// The frame the window system draws (or will draw) around w: as drawn once
// it has been mapped; before, as it drew the program's other windows (its
// size is known only once it has framed one), else as desktops usually draw
// one.
QMargins frame_margins(const QWidget* w) {
    if (w->frameGeometry() != w->geometry() || w->testAttribute(Qt::WA_Mapped) ||
        w->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        return drawn_margins(w);
    }
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (top != w && framed_as_movable(top)) {
            return drawn_margins(top);
        }
    }
    return QMargins(k_guess_border, k_guess_title, k_guess_border, k_guess_border);
}

// The size w takes once shown: a window not yet shown has its layout (and
// so the content it was filled with) laid out only when it is, which may
// make it larger than it is now.
QSize filled_size(QWidget* w) {
    if (!w->isVisible()) {
        w->ensurePolished();
        if (QLayout* layout = w->layout()) {
            layout->activate();
        }
        if (!w->testAttribute(Qt::WA_Resized)) {
            w->adjustSize();
        }
    }
    return w->size();
}

// Moves w's frame to top_left. Qt takes the position of a window not yet
// made as its frame's, and of a window made as its own area's, less the frame
// it knows of: a window made but not yet framed (its handle asked for early,
// to name its owner) would have its title bar above top_left.
void move_frame(QWidget* w, const QPoint& top_left, const QMargins& margins) {
    if (w->testAttribute(Qt::WA_WState_Created) && w->frameGeometry() == w->geometry()) {
        w->move(top_left + QPoint(margins.left(), margins.top()));
        return;
    }
    w->move(top_left);
}

// The window w belongs to: the one the window system keeps it above, else
// its parent's, else the window the user was working in when w was asked
// for. Null when there is none on screen.
QWidget* owner_of(QWidget* w) {
    QWidget* owner = nullptr;
    const QWindow* handle = w->windowHandle();
    const QWindow* parent = handle != nullptr ? handle->transientParent() : nullptr;
    if (parent != nullptr) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == parent) {
                owner = top;
            }
        }
    }
    if (owner == nullptr && w->parentWidget() != nullptr) {
        owner = w->parentWidget()->window();
    }
    if (owner == nullptr) {
        owner = QApplication::activeWindow();
    }
    return owner != nullptr && owner != w && owner->isVisible() ? owner : nullptr;
}

}  // namespace

bool KRVWindowPlacement::fit(QWidget* w) {
    return has_real_screen() && fit_asked(w);
}

bool KRVWindowPlacement::fit_asked(QWidget* w) {
    if (w == nullptr) {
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
    filled_size(w);
    const QRect inner = w->geometry();
    // A window made before it is shown is left where it is while it fits
    // as it stands: unless the program moved it, the window system places
    // it.
    const QMargins m = w->testAttribute(Qt::WA_WState_Created) && !w->testAttribute(Qt::WA_Moved) &&
                               w->frameGeometry() == inner
                           ? QMargins()
                           : frame_margins(w);
    const QRect frame = inner.marginsAdded(m);
    const QSize extra(m.left() + m.right(), m.top() + m.bottom());
    const QRect want_frame = fitted(frame, screen->availableGeometry(), w->minimumSize() + extra);
    const QRect want = want_frame.marginsRemoved(m);
    if (want == inner) {
        return false;
    }
    if (want.size() != inner.size()) {
        w->resize(want.size());
    }
    move_frame(w, want_frame.topLeft(), m);
    if (!w->testAttribute(Qt::WA_Mapped)) {
        w->setProperty(k_check_framed, true);
        w->setProperty(k_beside, QVariant());
    }
    return true;
}

QRect KRVWindowPlacement::beside(const QSize& size, const QRect& owner, int owner_content_top,
                                 const QRect& area, const std::vector<QRect>& others) {
    constexpr int gap = 8;
    // Along a side, past the windows already there (at most one step per
    // window), then slid back into the area where it reaches past it.
    const auto along = [&](QRect r, bool down) {
        for (std::size_t step = 0; step <= others.size(); ++step) {
            const auto in_way = std::find_if(others.begin(), others.end(),
                                             [&r](const QRect& o) { return o.intersects(r); });
            if (in_way == others.end()) {
                break;
            }
            if (down) {
                r.moveTop(in_way->bottom() + 1 + gap);
            } else {
                r.moveLeft(in_way->right() + 1 + gap);
            }
        }
        if (down) {
            r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() + 1 - r.height())));
        } else {
            r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() + 1 - r.width())));
        }
        return r;
    };
    const QRect tries[] = {
        along(QRect(QPoint(owner.right() + 1 + gap, owner.top()), size), true),
        along(QRect(QPoint(owner.left() - gap - size.width(), owner.top()), size), true),
        along(QRect(QPoint(owner.left(), owner.bottom() + 1 + gap), size), false),
        along(QRect(QPoint(owner.left(), owner.top() - gap - size.height()), size), false),
    };
    const auto clear = [&others](const QRect& r) {
        return std::none_of(others.begin(), others.end(),
                            [&r](const QRect& o) { return o.intersects(r); });
    };
    for (const QRect& r : tries) {
        if (area.contains(r) && !r.intersects(owner) && clear(r)) {
            return r;
        }
    }
    // No side has room: at its right or left side pushed onto the area,
    // below its title bar and menus so those stay in sight, and down past
    // the windows already there.
    const int top = owner_content_top + gap;
    const QRect right =
        along(fitted(QRect(QPoint(owner.right() + 1 + gap, top), size), area, size), true);
    const QRect left = along(
        fitted(QRect(QPoint(owner.left() - gap - size.width(), top), size), area, size), true);
    const auto covered = [&owner](const QRect& r) {
        const QRect both = r.intersected(owner);
        return static_cast<long long>(both.width()) * both.height();
    };
    // One clear of the windows already there first, then the one that
    // covers less of the owner.
    if (clear(left) != clear(right)) {
        return clear(left) ? left : right;
    }
    return covered(left) < covered(right) ? left : right;
}

bool KRVWindowPlacement::place_beside(QWidget* w, QWidget* owner) {
    if (w == nullptr || owner == nullptr || !w->isWindow()) {
        return false;
    }
    QScreen* screen = owner->screen();
    if (screen == nullptr) {
        return fit_asked(w);
    }
    const QMargins m = frame_margins(w);
    const QSize extra(m.left() + m.right(), m.top() + m.bottom());
    const QRect area = screen->availableGeometry();
    // A window larger than the screen is made as small as the screen needs
    // (never below its minimum size) and then placed as any other.
    const QSize least = w->minimumSize() + extra;
    QSize size = filled_size(w).grownBy(m).boundedTo(area.size()).expandedTo(least);
    // A window inside another (a window of the main frame's window area) is
    // taken where it shows on screen.
    const QRect owner_frame =
        owner->isWindow()
            ? owner->frameGeometry()
            : QRect(owner->parentWidget() != nullptr
                        ? owner->parentWidget()->mapToGlobal(owner->geometry().topLeft())
                        : owner->mapToGlobal(QPoint(0, 0)),
                    owner->size());
    int content_top = owner->isWindow() ? owner->geometry().top() : owner_frame.top();
    if (auto* main = qobject_cast<QMainWindow*>(owner)) {
        const QWidget* menus = main->menuWidget();
        if (menus != nullptr && menus->isVisible()) {
            content_top = menus->mapToGlobal(QPoint(0, menus->height())).y();
        }
    }
    // Windows of the program's own already beside it are not covered.
    std::vector<QRect> others;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != w && top != owner->window() && top->isVisible() &&
            top->windowType() == Qt::Tool) {
            others.push_back(top->frameGeometry());
        }
    }
    QRect frame = beside(size, owner_frame, content_top, area, others);
    // Its title bar and menus stay in sight: a window that would reach over
    // them (one too tall to fit below them) is made shorter, so it fits.
    const QRect owner_bar(owner_frame.left(), owner_frame.top(), owner_frame.width(),
                          content_top - owner_frame.top());
    constexpr int gap = 8;
    const int room = area.bottom() + 1 - (content_top + gap);
    if (frame.intersects(owner_bar) && room >= least.height() && room < size.height()) {
        size.setHeight(room);
        frame = beside(size, owner_frame, content_top, area, others);
    }
    if (frame.size() != w->size().grownBy(m)) {
        w->resize(frame.size().shrunkBy(m));
    }
    move_frame(w, frame.topLeft(), m);
    if (!w->testAttribute(Qt::WA_Mapped)) {
        w->setProperty(k_check_framed, true);
        w->setProperty(k_beside, QVariant::fromValue(QPointer<QWidget>(owner)));
    }
    return true;
}

void KRVWindowPlacement::show_beside(QWidget* w, QWidget* owner) {
    if (w == nullptr) {
        return;
    }
    const bool first = !w->property(k_placed).toBool();
    w->setProperty(k_placed, true);
    if (!w->isVisible() &&
        (!first || owner == nullptr || !owner->isVisible() || !place_beside(w, owner))) {
        fit(w);
    }
    w->show();
}

void KRVWindowPlacement::show_on_screen(QWidget* w) {
    if (w == nullptr) {
        return;
    }
    w->setProperty(k_placed, true);
    fit(w);
    w->show();
}

void KRVWindowPlacement::grown(QWidget* w, const QSize& before) {
    if (!w->isWindow() || !w->isVisible() || !w->property(k_placed).toBool() ||
        w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip || !before.isValid() ||
        (w->width() <= before.width() && w->height() <= before.height())) {
        return;
    }
    QScreen* screen = w->screen();
    if (screen == nullptr) {
        return;
    }
    // A window whose content grows it once it is up (a page filled in after
    // it opened) would reach past the screen's edge where it was placed: it
    // is fitted again. One the user put partly off screen is left there.
    const QRect area = screen->availableGeometry();
    const QMargins m = frame_margins(w);
    const QRect now = w->geometry().marginsAdded(m);
    const QRect was(now.topLeft(), before.grownBy(m));
    if (!area.contains(was) || area.contains(now)) {
        return;
    }
    QPointer<QWidget> later(w);
    QMetaObject::invokeMethod(
        this,
        [later]() {
            if (later != nullptr && later->isVisible()) {
                fit(later);
            }
        },
        Qt::QueuedConnection);
}

void KRVWindowPlacement::framed(QWindow* window) {
    if (!window->isExposed()) {
        return;
    }
    QWidget* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window) {
            w = top;
        }
    }
    // Only a window the rule moved: one the window system placed is where
    // it put it (which the program may not know yet).
    if (w == nullptr || !w->property(k_check_framed).toBool() || !w->testAttribute(Qt::WA_Moved) ||
        (w->frameGeometry() == w->geometry() &&
         !w->windowFlags().testFlag(Qt::FramelessWindowHint))) {
        return;  // not placed by the rule, or its frame not known yet
    }
    if ((w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0) {
        // The window system gives it the screen.
        w->setProperty(k_check_framed, false);
        return;
    }
    w->setProperty(k_check_framed, false);
    QScreen* screen = w->screen();
    if (screen == nullptr || screen->availableGeometry().contains(w->frameGeometry())) {
        return;
    }
    // Placed with a frame the window system did not draw (thicker, or on a
    // window it framed otherwise than the others): placed again with the
    // frame it drew.
    const QPointer<QWidget> owner = w->property(k_beside).value<QPointer<QWidget>>();
    if (owner == nullptr || !owner->isVisible() || !place_beside(w, owner)) {
        fit(w);
    }
}

bool KRVWindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched->isWindowType() && has_real_screen()) {
        framed(static_cast<QWindow*>(watched));
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Resize && watched->isWidgetType() && has_real_screen()) {
        grown(static_cast<QWidget*>(watched), static_cast<QResizeEvent*>(event)->oldSize());
        return QObject::eventFilter(watched, event);
    }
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
        // Shown now, before the window system maps it. A tool window the
        // program has not put anywhere opens beside the window it belongs
        // to, not where the window system finds room.
        w->setProperty(k_placed, true);
        QWidget* owner =
            w->windowType() == Qt::Tool && !w->testAttribute(Qt::WA_Moved) ? owner_of(w) : nullptr;
        if (owner == nullptr || !place_beside(w, owner)) {
            fit(w);
        }
    }
    return QObject::eventFilter(watched, event);
}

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

// Where the rule put the frame of a top-level window it placed before the
// window system framed it (a QPoint): once framed, the window is checked
// again there with the frame as drawn.
const char* const k_check_framed = "krv_check_when_framed";
// Marks a window asked to be put where it is to be once more after it was
// exposed with its frame still unknown.
const char* const k_asked_again = "krv_asked_again";
// The window a tool window was placed beside (a QPointer<QWidget>), so the
// check places it beside that window again.
const char* const k_beside = "krv_placed_beside";
// The field a window is to keep in sight (a QPointer<QWidget>).
const char* const k_keep = "krv_keep_in_sight";
// The area around a field kept in sight with it (a QRect in the field's
// parent's coordinates).
const char* const k_keep_around = "krv_keep_in_sight_around";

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

// The frame around w as the program reads it from the window system. While
// the window manager is still putting w into the frame it makes for it (a
// frame made small, at the screen's corner, and only then drawn around w)
// that reads as a frame narrower than w: sides of negative thickness.
QMargins read_margins(const QWidget* w) {
    if (w->isWindow() && w->windowHandle() != nullptr) {
        return w->windowHandle()->frameMargins();
    }
    const QRect inner = w->geometry();
    const QRect outer = w->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

// Whether the window manager is still framing w (see read_margins): what
// the program knows then of w's frame, and of where w is, is of a frame not
// yet drawn.
bool being_framed(const QWidget* w) {
    const QMargins m = read_margins(w);
    return m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0;
}

// The frame around w as the window system last said it drew it: none until
// it has framed w. Asked of the window itself, since the widget keeps what
// it was told when it last moved.
QMargins drawn_margins(const QWidget* w) {
    return being_framed(w) ? QMargins() : read_margins(w);
}

// w's frame on screen as the window system last said it drew it. Asked of
// the window itself too: once its frame was put somewhere, the widget may
// keep that place as its own area's until the window is next moved.
QRect drawn_frame(const QWidget* w) {
    if (w->isWindow() && w->windowHandle() != nullptr) {
        return w->windowHandle()->frameGeometry();
    }
    return w->geometry().marginsAdded(drawn_margins(w));
}

// Whether the window system gives w the screen (maximised or full screen):
// its place and size are then the window system's, and moving or resizing
// it would take it out of that state.
bool given_the_screen(const QWidget* w) {
    return (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

// Whether the window system has framed w as a window the user moves (its
// frame known, and not the thinner one of a maximised window).
bool framed_as_movable(const QWidget* w) {
    return w->isWindow() && w->isVisible() && w->testAttribute(Qt::WA_Mapped) &&
           !drawn_margins(w).isNull() &&
           (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) == 0 &&
           w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip;
}

// The frame the window system draws (or will draw) around w: as drawn once
// it has been mapped and framed; before, as it drew the program's other
// windows (its size is known only once it has framed one), each side as
// thick as the thickest of theirs, since it may frame a tool window more
// thinly than a main window; else as desktops usually draw one.
QMargins frame_margins(const QWidget* w) {
    if ((w->frameGeometry() != w->geometry() || w->testAttribute(Qt::WA_Mapped) ||
         w->windowFlags().testFlag(Qt::FramelessWindowHint)) &&
        !being_framed(w)) {
        return read_margins(w);
    }
    QMargins most;
    bool seen = false;
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (top != w && framed_as_movable(top)) {
            const QMargins m = drawn_margins(top);
            most = QMargins(std::max(most.left(), m.left()), std::max(most.top(), m.top()),
                            std::max(most.right(), m.right()), std::max(most.bottom(), m.bottom()));
            seen = true;
        }
    }
    return seen ? most : QMargins(k_guess_border, k_guess_title, k_guess_border, k_guess_border);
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
// to name its owner), or whose frame the window manager is still making,
// would have its title bar above top_left.
//
// A window on screen is moved by its frame outright: what the widget knows
// of its frame may be from before the window system framed it. It is on
// screen from its first exposure, which the rule sees before the widget
// marks itself mapped.
void move_frame(QWidget* w, const QPoint& top_left, const QMargins& margins) {
    if (w->isWindow() && w->windowHandle() != nullptr &&
        (w->testAttribute(Qt::WA_Mapped) || w->windowHandle()->isExposed())) {
        w->windowHandle()->setFramePosition(top_left);
        return;
    }
    if (w->testAttribute(Qt::WA_WState_Created) &&
        (w->frameGeometry() == w->geometry() || being_framed(w))) {
        w->move(top_left + QPoint(margins.left(), margins.top()));
        return;
    }
    w->move(top_left);
}

// w, a window on screen the rule placed and has not yet checked with its
// frame drawn, was resized by the program. Qt asks the window system for the
// new size at the place it last read for w, and may have read it while the
// window manager was still framing w, when w lay in a frame just begun at
// the screen's corner: the window manager would take w there, its title bar
// above the screen. w is asked for at its place again, by its frame, which
// needs no knowledge of the frame's size.
void ask_for_place_again(QWidget* w) {
    const QVariant at = w->property(k_check_framed);
    QWindow* handle = w->windowHandle();
    if (!w->isWindow() || handle == nullptr || !at.isValid() || !w->isVisible() ||
        !w->testAttribute(Qt::WA_Moved) || given_the_screen(w)) {
        return;
    }
    handle->setFramePosition(at.toPoint());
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

// The field w keeps in sight (keep_in_sight), on screen, while the user
// may still be typing into it: shown, and its window's focus. Empty
// otherwise.
QRect kept_field(const QWidget* w) {
    const QPointer<QWidget> field = w->property(k_keep).value<QPointer<QWidget>>();
    if (field == nullptr || !field->isVisible() || field->window()->focusWidget() != field) {
        return QRect();
    }
    QRect kept(field->mapToGlobal(QPoint(0, 0)), field->size());
    const QWidget* parent = field->parentWidget();
    const QRect around = field->property(k_keep_around).toRect();
    if (parent != nullptr && around.isValid()) {
        const QRect shown = around.intersected(parent->rect());
        if (!shown.isEmpty()) {
            kept |= QRect(parent->mapToGlobal(shown.topLeft()), shown.size());
        }
    }
    return kept;
}

// Where owner shows on screen: a top-level window's frame as drawn, a window
// inside another (a window of the main frame's window area) where it shows.
QRect shown_frame(const QWidget* owner) {
    if (owner->isWindow()) {
        return drawn_frame(owner);
    }
    return QRect(owner->parentWidget() != nullptr
                     ? owner->parentWidget()->mapToGlobal(owner->geometry().topLeft())
                     : owner->mapToGlobal(QPoint(0, 0)),
                 owner->size());
}

// What a window that keeps a field in sight is placed beside, given owner:
// the window of the main frame's window area that holds the field, when
// the field lies in one inside owner (the cell being typed into is in the
// exposure sheet, not in the whole main frame); else owner.
QWidget* holder_of_kept_field(const QWidget* w, QWidget* owner) {
    const QPointer<QWidget> field = w->property(k_keep).value<QPointer<QWidget>>();
    if (owner == nullptr || field == nullptr || !kept_field(w).isValid()) {
        return owner;
    }
    for (QWidget* up = field->parentWidget(); up != nullptr && up != owner;
         up = up->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(up) != nullptr) {
            return up->isVisible() && owner->isAncestorOf(up) ? up : owner;
        }
    }
    return owner;
}

// The window w is placed beside: the one it was placed beside before, else
// the one it belongs to.
QWidget* beside_owner(QWidget* w) {
    const QPointer<QWidget> placed = w->property(k_beside).value<QPointer<QWidget>>();
    if (placed != nullptr && placed->isVisible()) {
        return placed;
    }
    return owner_of(w);
}

// The frames of the program's tool windows on screen other than w and the
// window of owner: a window placed beside owner covers none of them.
std::vector<QRect> tool_windows_besides(const QWidget* w, const QWidget* owner) {
    std::vector<QRect> frames;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != w && top != owner->window() && top->isVisible() &&
            top->windowType() == Qt::Tool) {
            frames.push_back(drawn_frame(top));
        }
    }
    return frames;
}

// Puts w's frame (its margins m) at frame, placed beside owner: a window not
// yet on screen is checked again once framed, beside owner.
void put_beside(QWidget* w, const QRect& frame, const QMargins& m, QWidget* owner) {
    if (frame.size() != w->size().grownBy(m)) {
        w->resize(frame.size().shrunkBy(m));
    }
    move_frame(w, frame.topLeft(), m);
    if (!w->testAttribute(Qt::WA_Mapped) || w->property(k_check_framed).isValid()) {
        w->setProperty(k_check_framed, frame.topLeft());
        w->setProperty(k_asked_again, false);
        w->setProperty(k_beside, QVariant::fromValue(QPointer<QWidget>(owner)));
    }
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
    // Fitted over the field the user types into, it goes beside its owner
    // clear of the field instead.
    const QRect kept = kept_field(w);
    if (kept.isValid() && want_frame.intersects(kept)) {
        QWidget* owner = beside_owner(w);
        if (owner != nullptr && owner != w && place_beside(w, owner)) {
            return true;
        }
    }
    const QRect want = want_frame.marginsRemoved(m);
    if (want == inner) {
        return false;
    }
    if (want.size() != inner.size()) {
        w->resize(want.size());
    }
    move_frame(w, want_frame.topLeft(), m);
    if (!w->testAttribute(Qt::WA_Mapped) || w->property(k_check_framed).isValid()) {
        w->setProperty(k_check_framed, want_frame.topLeft());
        w->setProperty(k_asked_again, false);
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
    owner = holder_of_kept_field(w, owner);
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
    const QRect owner_frame = shown_frame(owner);
    int content_top = owner->isWindow() ? owner->geometry().top() : owner_frame.top();
    if (auto* main = qobject_cast<QMainWindow*>(owner)) {
        const QWidget* menus = main->menuWidget();
        if (menus != nullptr && menus->isVisible()) {
            content_top = menus->mapToGlobal(QPoint(0, menus->height())).y();
        }
    }
    // Windows of the program's own already beside it are not covered, nor
    // the field the user types into.
    std::vector<QRect> others = tool_windows_besides(w, owner);
    const QRect kept = kept_field(w);
    if (kept.isValid()) {
        others.push_back(kept);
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
    put_beside(w, frame, m, owner);
    return true;
}

bool KRVWindowPlacement::place_clear_of(QWidget* w, QWidget* owner,
                                        const std::vector<QRect>& in_sight) {
    QRect served;
    for (const QRect& r : in_sight) {
        served |= r;
    }
    QScreen* screen = owner != nullptr ? owner->screen() : nullptr;
    if (w == nullptr || !w->isWindow() || screen == nullptr || served.isEmpty()) {
        return place_beside(w, owner);
    }
    const QMargins m = frame_margins(w);
    const QSize extra(m.left() + m.right(), m.top() + m.bottom());
    const QRect area = screen->availableGeometry();
    const QSize least = w->minimumSize() + extra;
    const QSize size = filled_size(w).grownBy(m).boundedTo(area.size()).expandedTo(least);
    std::vector<QRect> others = tool_windows_besides(w, owner);
    others.insert(others.end(), in_sight.begin(), in_sight.end());
    const auto clear = [&](const QRect& r) {
        return area.contains(r) && !r.intersects(served) &&
               std::none_of(others.begin(), others.end(),
                            [&r](const QRect& o) { return o.intersects(r); });
    };
    // At its size where a side has room; else made as small as a side's
    // room needs, the side that leaves it largest.
    QRect frame = beside(size, served, served.top(), area, others);
    if (!clear(frame)) {
        constexpr int gap = 8;
        const int rooms[] = {area.right() - served.right() - gap, served.left() - area.left() - gap,
                             area.bottom() - served.bottom() - gap, served.top() - area.top() - gap};
        QRect best;
        for (int side = 0; side < 4; ++side) {
            QSize smaller = size;
            if (side < 2) {
                smaller.setWidth(std::min(size.width(), rooms[side]));
            } else {
                smaller.setHeight(std::min(size.height(), rooms[side]));
            }
            if (smaller.width() < least.width() || smaller.height() < least.height()) {
                continue;
            }
            const QRect r = beside(smaller, served, served.top(), area, others);
            const auto area_of = [](const QRect& q) {
                return static_cast<long long>(q.width()) * q.height();
            };
            if (clear(r) && area_of(r) > area_of(best)) {
                best = r;
            }
        }
        if (best.isNull()) {
            return place_beside(w, owner);
        }
        frame = best;
    }
    put_beside(w, frame, m, owner);
    return true;
}

QWidget* KRVWindowPlacement::typing_field(const QWidget* w) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || (w != nullptr && focus->window() == w->window()) ||
        !focus->isVisible()) {
        return nullptr;
    }
    const bool takes_text = focus->inherits("QLineEdit") || focus->inherits("QAbstractSpinBox") ||
                            focus->inherits("QTextEdit") || focus->inherits("QPlainTextEdit");
    return takes_text ? focus : nullptr;
}

void KRVWindowPlacement::keep_in_sight(QWidget* w, QWidget* field) {
    if (w == nullptr || !w->isWindow()) {
        return;
    }
    w->setProperty(k_keep,
                   field != nullptr ? QVariant::fromValue(QPointer<QWidget>(field)) : QVariant());
    const QRect kept = kept_field(w);
    if (!kept.isValid() || !w->isVisible() || given_the_screen(w) ||
        !drawn_frame(w).intersects(kept)) {
        return;
    }
    QWidget* owner = beside_owner(w);
    if (owner != nullptr && owner != w) {
        place_beside(w, owner);
    }
}

void KRVWindowPlacement::keep_in_sight_around(QWidget* field, const QRect& area) {
    if (field != nullptr) {
        field->setProperty(k_keep_around, area.isValid() ? QVariant(area) : QVariant());
    }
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
    // A window maximised grows to fill the screen, and may be told its new
    // size before its new, thinner frame: with the frame it had, it would
    // seem to reach past the screen's edge.
    if (!w->isWindow() || !w->isVisible() || !w->property(k_placed).toBool() ||
        w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip || !before.isValid() ||
        (w->width() <= before.width() && w->height() <= before.height()) || given_the_screen(w)) {
        return;
    }
    QScreen* screen = w->screen();
    if (screen == nullptr) {
        return;
    }
    // A window whose content grows it once it is up (a page filled in after
    // it opened) would reach past the screen's edge where it was placed: it
    // is fitted again. One the user put partly off screen is left there.
    // Grown over the field it keeps in sight, it is placed clear of it.
    const QRect area = screen->availableGeometry();
    const QMargins m = frame_margins(w);
    // One placed and not yet seen framed is judged where it was put: until
    // then the program may know it at a place it passed through.
    const QVariant at = w->property(k_check_framed);
    const QRect now = at.isValid() ? QRect(at.toPoint(), w->size().grownBy(m))
                                   : w->geometry().marginsAdded(m);
    const QRect was(now.topLeft(), before.grownBy(m));
    const QRect kept = kept_field(w);
    // Grown over the window it was placed beside inside the main frame (the
    // page filled in widens it over the exposure sheet it serves), it is
    // placed beside that window again.
    QWidget* owner = kept.isValid() ? beside_owner(w) : nullptr;
    QWidget* holder = owner != nullptr ? holder_of_kept_field(w, owner) : nullptr;
    const QRect held = holder != nullptr && !holder->isWindow() ? shown_frame(holder) : QRect();
    if (held.isValid() && now.intersects(held) && !was.intersects(held)) {
        QPointer<QWidget> later(w);
        QMetaObject::invokeMethod(
            this,
            [later]() {
                QWidget* beside = later != nullptr ? beside_owner(later) : nullptr;
                if (beside != nullptr && later->isVisible() && !given_the_screen(later)) {
                    place_beside(later, beside);
                }
            },
            Qt::QueuedConnection);
        return;
    }
    if (kept.isValid() && now.intersects(kept)) {
        QPointer<QWidget> later(w);
        QMetaObject::invokeMethod(
            this,
            [later]() {
                if (later != nullptr && later->isVisible() && !given_the_screen(later)) {
                    keep_in_sight(later, later->property(k_keep).value<QPointer<QWidget>>());
                }
            },
            Qt::QueuedConnection);
        return;
    }
    if (!area.contains(was) || area.contains(now)) {
        return;
    }
    QPointer<QWidget> later(w);
    QMetaObject::invokeMethod(
        this,
        [later]() {
            if (later != nullptr && later->isVisible() && !given_the_screen(later)) {
                fit(later);
            }
        },
        Qt::QueuedConnection);
}

void KRVWindowPlacement::framed(QWidget* w, bool exposed) {
    if (!w->isWindow() || w->windowHandle() == nullptr || !w->windowHandle()->isExposed()) {
        return;
    }
    // Only a window the rule moved: one the window system placed is where
    // it put it (which the program may not know yet).
    const QVariant at = w->property(k_check_framed);
    if (!at.isValid() || !w->testAttribute(Qt::WA_Moved)) {
        return;
    }
    if (drawn_margins(w).isNull() && !w->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // Its frame not known yet. The program learns it when the window
        // system next says where the window is, which it may already have
        // done for the last time, before it framed the window: asked once
        // to put the window where it is to be, it says so again.
        if (exposed && !w->property(k_asked_again).toBool()) {
            w->setProperty(k_asked_again, true);
            move_frame(w, at.toPoint(), frame_margins(w));
        }
        return;
    }
    w->setProperty(k_check_framed, QVariant());
    QScreen* screen = w->screen();
    if (screen == nullptr ||
        (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0) {
        return;  // the window system gives it the screen
    }
    // Judged where it was put: until the window system has moved it there,
    // the program may still know it at a place in between.
    const QRect frame(at.toPoint(), w->size().grownBy(drawn_margins(w)));
    if (screen->availableGeometry().contains(frame)) {
        // A window asked for before it was framed may have had its area,
        // not its frame, put there (which of the two the window system
        // takes depends on what it had been told when): its frame is put
        // there now that it is known.
        if (drawn_frame(w).topLeft() != frame.topLeft()) {
            move_frame(w, frame.topLeft(), drawn_margins(w));
        }
        return;
    }
    // Placed with a frame the window system did not draw (thicker, or on a
    // window it framed otherwise than the others): placed again with the
    // frame it drew.
    const QPointer<QWidget> owner = w->property(k_beside).value<QPointer<QWidget>>();
    if (owner != nullptr && owner->isVisible() && place_beside(w, owner)) {
        return;
    }
    const QMargins m = drawn_margins(w);
    const QSize extra(m.left() + m.right(), m.top() + m.bottom());
    const QRect want = fitted(frame, screen->availableGeometry(), w->minimumSize() + extra);
    if (want.size() != frame.size()) {
        w->resize(want.size().shrunkBy(m));
    }
    move_frame(w, want.topLeft(), m);
}

bool KRVWindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    // The frame may be known only after the window is first exposed: a
    // window waiting to be checked is checked at each of these until it is.
    if (event->type() == QEvent::Expose && watched->isWindowType() && has_real_screen()) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == watched && top->property(k_check_framed).isValid()) {
                framed(top, true);
            }
        }
        return QObject::eventFilter(watched, event);
    }
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
        watched->isWidgetType() && has_real_screen()) {
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Resize && !event->spontaneous()) {
            ask_for_place_again(w);
        }
        if (w->isWindow() && w->property(k_check_framed).isValid()) {
            framed(w, false);
        }
        if (event->type() == QEvent::Resize) {
            grown(w, static_cast<QResizeEvent*>(event)->oldSize());
        }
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

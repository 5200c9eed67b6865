#include "platform/panelkit/GraphicCanvasView_qt.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "platform/panelkit/GraphicCanvasPainter_qt.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "platform/panelkit/KRVInputMap_qt.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/KRVQtCursor_qt.h"
#include "platform/panelkit/KRVQtFontEngine_qt.h"
#include "platform/panelkit/ScrollDelegate.h"
#include "platform/panelkit/ScrollHandler.h"

namespace {

// Scroll bars work in whole steps; this many make the whole extent.
constexpr int kBarSteps = 10000;
// Pixels one notch of the wheel scrolls per line of the system setting.
constexpr int kWheelLinePixels = 16;
// A paint region of more rectangles than this is painted as its bounding
// rectangle: each rectangle asks the display list again.
constexpr int kMaxPaintRects = 24;

int modifier_bit_of_key(int qt_key) {
    switch (qt_key) {
        case Qt::Key_Shift:
            return Qt::ShiftModifier;
        case Qt::Key_Control:
            return Qt::ControlModifier;
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
            return Qt::AltModifier;
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            return Qt::MetaModifier;
        default:
            return 0;
    }
}

}  // namespace

GraphicCanvasView::GraphicCanvasView(QWidget* parent) : QAbstractScrollArea(parent) {
    KRVQtFontEngine::install();
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        connect(bar, &QScrollBar::sliderPressed, this, [this] {
            if (m_canvas && m_canvas->inq_scroll_handler()) {
                m_canvas->inq_scroll_handler()->doing_scroll();
            }
        });
        connect(bar, &QScrollBar::sliderReleased, this, [this] {
            if (m_canvas && m_canvas->inq_scroll_handler()) {
                m_canvas->inq_scroll_handler()->done_scroll();
            }
        });
    }
}

GraphicCanvasView::~GraphicCanvasView() {
    set_pressed(false);
    if (m_canvas) {
        GraphicCanvas_PBC* canvas = m_canvas;
        m_canvas = nullptr;
        if (canvas->inq_scroll_handler() && canvas->inq_scroll_handler()->inq_view() == this) {
            canvas->inq_scroll_handler()->set_view(nullptr);
        }
        canvas->set_partner(nullptr);
    }
}

void GraphicCanvasView::set_partner(GraphicCanvas_PBC* canvas) {
    if (canvas == m_canvas) {
        return;
    }
    GraphicCanvas_PBC* old = m_canvas;
    m_canvas = canvas;
    if (old && old->inq_partner() == this) {
        old->set_partner(nullptr);
    }
    if (m_canvas) {
        m_canvas->set_partner(this);
        // Without a handler of its own the canvas gets the standard one, so
        // the bars appear whenever its graphics reach beyond the view.
        if (!m_canvas->inq_scroll_handler()) {
            m_canvas->set_scroll_delegate(new ScrollDelegate(m_canvas, this, true, true));
        }
        m_canvas->resized(inq_host_size());
        m_canvas->change_cursor();
    }
    viewport()->update();
}

void GraphicCanvasView::canvas_detached(GraphicCanvas_PBC* canvas) {
    if (canvas == m_canvas) {
        m_canvas = nullptr;
        viewport()->update();
    }
}

void GraphicCanvasView::scroll_extent_changed() {
    // Many graphics change at once (a whole sheet is added): the bars are
    // worked out once, when control returns to the event loop.
    if (m_extent_sync_queued) {
        return;
    }
    m_extent_sync_queued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_extent_sync_queued = false;
            if (m_canvas) {
                m_canvas->view_changed();
            }
        },
        Qt::QueuedConnection);
}

Vector2 GraphicCanvasView::widget2canvas(const QPointF& p) const {
    Vector2 screen(p.x(), viewport()->height() - p.y());
    return m_canvas ? m_canvas->screen2canvas(screen) : screen;
}

QPointF GraphicCanvasView::canvas2widget(const Vector2& p) const {
    Vector2 s = m_canvas ? m_canvas->canvas2screen(p) : p;
    return QPointF(s.x, viewport()->height() - s.y);
}

QRect GraphicCanvasView::screen2widget(const KRVRectangle& r) const {
    double h = viewport()->height();
    QRectF rect(QPointF(r.inq_left(), h - r.inq_top()), QPointF(r.inq_right(), h - r.inq_bottom()));
    return rect.normalized().toAlignedRect();
}

Vector2 GraphicCanvasView::inq_host_size() const {
    return Vector2(viewport()->width(), viewport()->height());
}

void GraphicCanvasView::invalidate_screen_rect(const KRVRectangle& screen_rect) {
    QRect r = screen2widget(screen_rect) & viewport()->rect();
    if (!r.isEmpty()) {
        m_pending += r;
        viewport()->update(r);
    }
}

void GraphicCanvasView::invalidate_all() {
    m_pending = viewport()->rect();
    viewport()->update();
}

void GraphicCanvasView::repaint_now() {
    if (!m_pending.isEmpty()) {
        viewport()->repaint(m_pending);
    }
}

void GraphicCanvasView::show_cursor(const KRVCursor* cursor) {
    viewport()->setCursor(KRVQtCursor::qt_cursor(cursor));
}

void GraphicCanvasView::scroll_screen_rect(const KRVRectangle& screen_rect, const Vector2& delta) {
    QRect r = screen2widget(screen_rect) & viewport()->rect();
    int dx = static_cast<int>(std::lround(delta.x));
    int dy = -static_cast<int>(std::lround(delta.y));
    if (r.isEmpty() || (dx == 0 && dy == 0)) {
        return;
    }
    // Qt moves the pixels and asks for the uncovered strip only; the canvas
    // asks again for areas that were still waiting, at their new place.
    viewport()->scroll(dx, dy, r);
    m_pending += QRegion(r) - QRegion(r.translated(dx, dy));
}

void GraphicCanvasView::set_scroll_bar(bool horizontal, double proportion, double position) {
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    // Values set from the canvas are not the user's scrolling.
    QScopedValueRollback<bool> setting(m_setting_bars, true);
    if (!(proportion < 1.0)) {
        bar->setRange(0, 0);
        return;
    }
    int page = std::max(1, static_cast<int>(std::lround(proportion * kBarSteps)));
    int max = std::max(0, kBarSteps - page);
    bar->setRange(0, max);
    bar->setPageStep(page);
    bar->setSingleStep(std::max(1, page / 10));
    double p = std::clamp(position, 0.0, 1.0);
    // Qt's vertical bar counts from the top; the framework's from the bottom.
    bar->setValue(static_cast<int>(std::lround((horizontal ? p : 1.0 - p) * max)));
}

void GraphicCanvasView::enable_scroll_bar(bool horizontal, bool on) {
    Qt::ScrollBarPolicy policy = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (horizontal) {
        setHorizontalScrollBarPolicy(policy);
    } else {
        setVerticalScrollBarPolicy(policy);
    }
}

double GraphicCanvasView::bar_position(bool horizontal) const {
    const QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    if (bar->maximum() <= 0) {
        return horizontal ? 0.0 : 1.0;
    }
    double p = static_cast<double>(bar->value()) / bar->maximum();
    return horizontal ? p : 1.0 - p;
}

void GraphicCanvasView::scrollContentsBy(int dx, int dy) {
    // Bars set from the canvas follow its view; only the user's moves scroll.
    if (m_setting_bars || !m_canvas || !m_canvas->inq_scroll_handler()) {
        return;
    }
    // The handler moves the canvas's view; a move by whole pixels comes back
    // as scroll_screen_rect, which moves what is shown and paints the strip
    // it uncovers.
    m_canvas->inq_scroll_handler()->did_scroll(dx != 0 ? bar_position(true) : -1,
                                               dy != 0 ? bar_position(false) : -1);
}

QSize GraphicCanvasView::sizeHint() const {
    return QSize(320, 240);
}

void GraphicCanvasView::paintEvent(QPaintEvent* event) {
    QPainter qp(viewport());
    m_pending = QRegion();
    if (!m_canvas) {
        qp.fillRect(event->rect(), Qt::white);
        return;
    }
    const double h = viewport()->height();
    GraphicCanvasPainter painter(&qp, h);
    const QRegion& region = event->region();
    // Each rectangle of the region is drawn on its own, so that two small
    // areas far apart do not repaint everything between them.
    auto paint = [&](const QRect& rect) {
        const QRectF r(rect);
        KRVRectangle screen(Vector2(r.left(), h - r.bottom()), Vector2(r.right(), h - r.top()));
        m_canvas->display(painter, m_canvas->screen2canvasarea(screen));
    };
    if (region.rectCount() > kMaxPaintRects) {
        paint(region.boundingRect());
        return;
    }
    for (const QRect& rect : region) {
        paint(rect);
    }
}

void GraphicCanvasView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (m_canvas) {
        m_canvas->resized(inq_host_size());
    }
}

void GraphicCanvasView::set_pressed(bool pressed) {
    if (pressed != m_pressed) {
        m_pressed = pressed;
        // Until the release, the application reports a drag: work that would
        // disturb it (inspector tabs rebuilt, a render mode ended) waits.
        if (KRVApp_PBC::the_krv_app != nullptr) {
            KRVApp_PBC::the_krv_app->set_doing_drag(pressed);
        }
    }
}

void GraphicCanvasView::press(QMouseEvent* event, int click_count) {
    if (!m_canvas) {
        return;
    }
    if (m_pressed) {
        // A second button during a press is ignored; the first one's release
        // ends the press. But a press of the held button itself, or one with
        // it no longer held, means its release went elsewhere: the earlier
        // press ends where it was last seen, and this one is taken.
        if (event->button() != m_press_qt_button && (event->buttons() & m_press_qt_button)) {
            return;
        }
        end_press_at(m_held_at);
        if (!m_canvas) {
            return;
        }
    }
    setFocus(Qt::MouseFocusReason);
    set_pressed(true);
    m_press_qt_button = event->button();
    m_press_button = KRVInputMap::button(event->button());
    m_click_count = click_count;
    Vector2 screen(event->position().x(), viewport()->height() - event->position().y());
    KRVMouseEvent ev(KRVMouseEvent::MouseDown, m_canvas->screen2canvas(screen),
                     KRVInputMap::modifiers(event->modifiers()), m_click_count, m_press_button,
                     m_canvas);
    ev.set_screen_location(screen);
    m_held_at = screen;
    const QPointer<GraphicCanvasView> alive(this);
    m_canvas->mouse_down(&ev);
    if (alive.isNull()) {
        return;
    }
    // A modal dialog the press opened (a colour's editor on a double click)
    // ran its own event loop, and the release went to it: the press ends
    // where it began, or the view would drop its next press as a second
    // button and the application would go on reporting a drag.
    if (m_pressed && event->spontaneous() &&
        !(QGuiApplication::mouseButtons() & m_press_qt_button)) {
        end_press_at(screen);
    }
    event->accept();
}

void GraphicCanvasView::mousePressEvent(QMouseEvent* event) {
    press(event, 1);
}

void GraphicCanvasView::mouseDoubleClickEvent(QMouseEvent* event) {
    press(event, 2);
}

void GraphicCanvasView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_canvas) {
        return;
    }
    Vector2 screen(event->position().x(), viewport()->height() - event->position().y());
    int modifiers = KRVInputMap::modifiers(event->modifiers());
    if (m_pressed) {
        KRVMouseEvent ev(KRVMouseEvent::MouseDragged, m_canvas->screen2canvas(screen), modifiers,
                         m_click_count, m_press_button, m_canvas);
        ev.set_screen_location(screen);
        m_held_at = screen;
        m_canvas->mouse_dragged(&ev);
    } else {
        KRVMouseEvent ev(KRVMouseEvent::MouseMoved, m_canvas->screen2canvas(screen), modifiers, 0,
                         KRVMouseEvent::NoButton, m_canvas);
        ev.set_screen_location(screen);
        m_canvas->mouse_moved(&ev);
    }
    event->accept();
}

bool GraphicCanvasView::viewportEvent(QEvent* event) {
    // A press keeps the pointer's moves until its release, wherever they go.
    if (event->type() == QEvent::Leave && m_canvas && !m_pressed) {
        m_canvas->mouse_left();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void GraphicCanvasView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_canvas || !m_pressed || event->button() != m_press_qt_button) {
        return;
    }
    set_pressed(false);
    Vector2 screen(event->position().x(), viewport()->height() - event->position().y());
    KRVMouseEvent ev(KRVMouseEvent::MouseUp, m_canvas->screen2canvas(screen),
                     KRVInputMap::modifiers(event->modifiers()), m_click_count, m_press_button,
                     m_canvas);
    ev.set_screen_location(screen);
    m_canvas->mouse_up(&ev);
    event->accept();
}

void GraphicCanvasView::end_press_taken_by_drag() {
    const QPointF at = viewport()->mapFromGlobal(QCursor::pos());
    end_press_at(Vector2(at.x(), viewport()->height() - at.y()));
}

void GraphicCanvasView::end_press_at(const Vector2& screen) {
    if (!m_canvas || !m_pressed) {
        return;
    }
    set_pressed(false);
    KRVMouseEvent ev(KRVMouseEvent::MouseUp, m_canvas->screen2canvas(screen),
                     KRVInputMap::modifiers(QGuiApplication::keyboardModifiers()), m_click_count,
                     m_press_button, m_canvas);
    ev.set_screen_location(screen);
    m_canvas->mouse_up(&ev);
}

void GraphicCanvasView::wheelEvent(QWheelEvent* event) {
    if (!m_canvas) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        double steps = event->angleDelta().y() / 120.0;
        if (steps != 0) {
            m_canvas->zoom_about(widget2canvas(event->position()), std::pow(2.0, steps / 2), false);
        }
        event->accept();
        return;
    }
    // Pixel deltas (touch pads) as they come; notches as lines of pixels.
    double dx = 0, dy = 0;
    if (!event->pixelDelta().isNull()) {
        dx = event->pixelDelta().x();
        dy = event->pixelDelta().y();
    } else {
        const double line = kWheelLinePixels * std::max(1, QApplication::wheelScrollLines());
        dx = event->angleDelta().x() / 120.0 * line;
        dy = event->angleDelta().y() / 120.0 * line;
    }
    // Shift turns an up-and-down wheel sideways.
    if ((event->modifiers() & Qt::ShiftModifier) && dx == 0) {
        std::swap(dx, dy);
    }
    // Turning the wheel away from the user shows what lies above (or to the
    // left): the view moves up (or left).
    m_canvas->scroll_by_pixels(-dx, dy);
    event->accept();
}

void GraphicCanvasView::keyPressEvent(QKeyEvent* event) {
    if (!m_canvas) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    int qt_modifiers = static_cast<int>(event->modifiers());
    if (KRVInputMap::is_modifier_key(event->key())) {
        qt_modifiers |= modifier_bit_of_key(event->key());
        KRVKeyEvent ev(KRVKeyEvent::NoKey,
                       KRVInputMap::modifiers(Qt::KeyboardModifiers(qt_modifiers)), KRVString(),
                       m_canvas);
        m_canvas->modifiers_changed(&ev);
        event->accept();
        return;
    }
    int code = KRVInputMap::key_code(event->key(), event->modifiers(), event->text());
    if (code == KRVKeyEvent::NoKey) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    KRVKeyEvent ev(code, KRVInputMap::modifiers(event->modifiers()),
                   KRVString(event->text().toStdString()), m_canvas);
    ev.set_is_repeat(event->isAutoRepeat());
    // A key the canvas has no use for is the application's (its own keys,
    // then its event sink).
    KRVApp_PBC* app = KRVApp_PBC::the_krv_app;
    if (m_canvas->key_down(&ev) || (app != nullptr && app->key_down(&ev))) {
        event->accept();
    } else {
        event->ignore();
    }
}

void GraphicCanvasView::keyReleaseEvent(QKeyEvent* event) {
    if (!m_canvas) {
        QAbstractScrollArea::keyReleaseEvent(event);
        return;
    }
    int qt_modifiers = static_cast<int>(event->modifiers());
    if (KRVInputMap::is_modifier_key(event->key())) {
        qt_modifiers &= ~modifier_bit_of_key(event->key());
        KRVKeyEvent ev(KRVKeyEvent::NoKey,
                       KRVInputMap::modifiers(Qt::KeyboardModifiers(qt_modifiers)), KRVString(),
                       m_canvas);
        m_canvas->modifiers_changed(&ev);
        event->accept();
        return;
    }
    int code = KRVInputMap::key_code(event->key(), event->modifiers(), event->text());
    if (code == KRVKeyEvent::NoKey) {
        QAbstractScrollArea::keyReleaseEvent(event);
        return;
    }
    KRVKeyEvent ev(code, KRVInputMap::modifiers(event->modifiers()),
                   KRVString(event->text().toStdString()), m_canvas);
    ev.set_is_repeat(event->isAutoRepeat());
    KRVApp_PBC* app = KRVApp_PBC::the_krv_app;
    if (m_canvas->key_up(&ev) || (app != nullptr && app->key_up(&ev))) {
        event->accept();
    } else {
        event->ignore();
    }
}

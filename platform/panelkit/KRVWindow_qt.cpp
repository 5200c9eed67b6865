/*
 * Puts the portable window state on a Qt widget, which this object owns. Setters record the value
 * in the base first and then pass it to the widget if there is one, so a window without a frame
 * still works and a frame attached later can be given the recorded title, message and edited mark.
 * Visibility, iconized state and geometry are read back from the widget while it exists, since the
 * user can change them there.
 */
#include "platform/panelkit/KRVWindow_qt.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include "platform/panelkit/KRVMDIWindow_qt.h"

struct KRVWindow::Impl {
    // Turns null by itself when Qt deletes the widget first, for instance along with its parent,
    // so the destructor does not delete it twice.
    QPointer<QWidget> frame;
};

namespace {

QString to_q(const KRVString& s) {
    return QString::fromUtf8(s.c_str());
}

// The height that y-up frames are measured against: the frame's parent (the
// MDI area's viewport) or the screen.
int reference_height(const QWidget* frame) {
    // A dialog may have a parent and still be a top-level window, so isWindow sends it to the
    // screen's height.
    if (frame->parentWidget() != nullptr && !frame->isWindow()) {
        return frame->parentWidget()->height();
    }
    const QScreen* screen =
        frame->screen() != nullptr ? frame->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().height() : 0;
}

}  // namespace

KRVWindow::KRVWindow() : m_impl(std::make_unique<Impl>()) {}

KRVWindow::~KRVWindow() {
    QWidget* frame = m_impl->frame;
    // Cleared before the delete, so calls arriving while the widget is torn down find no frame.
    m_impl->frame = nullptr;
    if (auto* mdi = qobject_cast<KRVMDIWindow*>(frame)) {
        mdi->forget_window();
    }
    delete frame;
}

void KRVWindow::set_frame_widget(QWidget* frame) {
    QWidget* old = m_impl->frame;
    // Setting the same widget again must stop here, or the code below would delete the frame being
    // kept.
    if (old == frame) {
        return;
    }
    m_impl->frame = frame;
    if (auto* mdi = qobject_cast<KRVMDIWindow*>(old)) {
        mdi->forget_window();
    }
    delete old;
    if (frame != nullptr) {
        // The title goes first because it carries the "[*]" placeholder that setWindowModified
        // needs. Visibility and geometry are not replayed.
        set_title(KRVWindow_PBC::inq_title());
        set_message(KRVWindow_PBC::inq_message());
        set_document_edited(KRVWindow_PBC::inq_document_edited());
    }
}

QWidget* KRVWindow::inq_frame_widget() const {
    return m_impl->frame;
}

void KRVWindow::set_title(const KRVString& title) {
    KRVWindow_PBC::set_title(title);
    if (m_impl->frame) {
        // "[*]" marks where the edited mark goes; a literal one is doubled.
        QString text = to_q(title);
        text.replace("[*]", "[*][*]");
        m_impl->frame->setWindowTitle(text + "[*]");
    }
}

void KRVWindow::set_message(const KRVString& message) {
    KRVWindow_PBC::set_message(message);
    if (auto* mdi = qobject_cast<KRVMDIWindow*>(m_impl->frame)) {
        mdi->set_message_text(to_q(message));
    }
}

void KRVWindow::order_to_front() {
    KRVWindow_PBC::order_to_front();
    if (QWidget* f = m_impl->frame) {
        // show() alone would leave a minimised window minimised.
        if (f->isMinimized()) {
            f->showNormal();
        }
        f->show();
        f->raise();
    }
}

void KRVWindow::make_key_and_order_to_front() {
    // The base calls the virtual order_to_front, so the frame is already shown and raised when it
    // is activated below.
    KRVWindow_PBC::make_key_and_order_to_front();
    if (QWidget* f = m_impl->frame) {
        auto* sub = qobject_cast<QMdiSubWindow*>(f);
        if (sub != nullptr && sub->mdiArea() != nullptr) {
            sub->mdiArea()->setActiveSubWindow(sub);
        } else {
            f->activateWindow();
        }
    }
}

void KRVWindow::order_out() {
    KRVWindow_PBC::order_out();
    if (QWidget* f = m_impl->frame) {
        f->hide();
    }
}

bool KRVWindow::inq_is_visible() const {
    // isHidden, not isVisible: a window shown inside a main frame that is not
    // on screen yet still counts as shown.
    if (const QWidget* f = m_impl->frame) {
        return !f->isHidden();
    }
    return KRVWindow_PBC::inq_is_visible();
}

void KRVWindow::iconize() {
    KRVWindow_PBC::iconize();
    if (QWidget* f = m_impl->frame) {
        f->showMinimized();
    }
}

void KRVWindow::deiconize() {
    KRVWindow_PBC::deiconize();
    if (QWidget* f = m_impl->frame) {
        f->showNormal();
    }
}

bool KRVWindow::inq_is_iconized() const {
    if (const QWidget* f = m_impl->frame) {
        return f->isMinimized();
    }
    return KRVWindow_PBC::inq_is_iconized();
}

KRVRectangle KRVWindow::inq_frame() const {
    const QWidget* f = m_impl->frame;
    if (f == nullptr) {
        return KRVWindow_PBC::inq_frame();
    }
    const QRect g = f->geometry();
    const double h = reference_height(f);
    // Flips y: in a parent 600 high, a widget at y 100 with height 200 gets bottom 600 - 300 = 300
    // and top 600 - 100 = 500. set_frame_and_display reverses it: 600 - 500 = 100.
    return KRVRectangle(Vector2(g.x(), h - (g.y() + g.height())),
                        Vector2(g.x() + g.width(), h - g.y()));
}

void KRVWindow::set_frame_and_display(const KRVRectangle& frame, bool display) {
    KRVWindow_PBC::set_frame_and_display(frame, display);
    QWidget* f = m_impl->frame;
    // An empty rectangle is recorded in the base, but the widget stays where it is.
    if (f == nullptr || frame.is_empty()) {
        return;
    }
    const double h = reference_height(f);
    f->setGeometry(qRound(frame.inq_left()), qRound(h - frame.inq_top()), qRound(frame.inq_width()),
                   qRound(frame.inq_height()));
    if (display) {
        f->update();
    }
}

void KRVWindow::set_document_edited(bool edited) {
    KRVWindow_PBC::set_document_edited(edited);
    if (QWidget* f = m_impl->frame) {
        f->setWindowModified(edited);
    }
}

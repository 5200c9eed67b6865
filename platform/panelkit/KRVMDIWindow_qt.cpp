/*
 * Builds an MDI frame round one body widget whose vertical layout stacks the client, the dialog
 * bar and the message label. The body is made on first need, so the client, bar and message
 * setters work before or after Create. Create sets the window flags, joins the MDI area, ties
 * frame and window together and lets create_client fill the frame, and only then sizes, places and
 * shows it. A close request goes back to the hosted window.
 */
#include "platform/panelkit/KRVMDIWindow_qt.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QVBoxLayout>

#include "platform/panelkit/KRVApp_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/panelkit/KRVWindow_qt.h"

KRVMDIWindow::KRVMDIWindow(QWidget* parent) : QMdiSubWindow(parent) {}

KRVMDIWindow::~KRVMDIWindow() = default;

void KRVMDIWindow::ensure_body() {
    if (m_body != nullptr) {
        return;
    }
    m_body = new QWidget;
    m_layout = new QVBoxLayout(m_body);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_message = new QLabel(m_body);
    m_message->setObjectName("message");
    m_message->setContentsMargins(4, 1, 4, 1);
    m_message->hide();
    m_layout->addWidget(m_message);
    // The subwindow takes ownership of the body, and so of the widgets laid out in it.
    setWidget(m_body);
}

bool KRVMDIWindow::Create(KRVWindow* window, const char* title, int, unsigned int style,
                          const KRVRectangle& rect, QWidget* parent) {
    ensure_body();
    Qt::WindowFlags flags =
        Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((style & krv_ws_minimizebox) != 0) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if ((style & krv_ws_maximizebox) != 0) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    setWindowFlags(flags);
    QMdiArea* area = qobject_cast<QMdiArea*>(parent);
    if (area == nullptr && KRVApp::inq_app() != nullptr) {
        area = KRVApp::inq_app()->inq_mdi_area();
    }
    // A frame already in this area is not added again, so Create can run a second time.
    if (area != nullptr && mdiArea() != area) {
        area->addSubWindow(this);
    }
    m_window = window;
    if (window != nullptr) {
        window->set_frame_widget(this);
        window->set_title(KRVString(title));
    } else {
        setWindowTitle(QString::fromUtf8(title ? title : ""));
    }
    // Must come before the sizing below: adjustSize measures the contents built here.
    create_client();
    if ((style & krv_ws_thickframe) == 0) {
        // No sizing border: the frame keeps the size its contents ask for.
        adjustSize();
        setFixedSize(size());
    }
    if (window != nullptr && !rect.is_empty()) {
        window->set_frame_and_display(rect, false);
    }
    if ((style & krv_ws_visible) != 0) {
        if (window != nullptr) {
            window->order_to_front();
        } else {
            show();
        }
    } else {
        hide();
    }
    return true;
}

bool KRVMDIWindow::Create(KRVWindow* window, const char* title, unsigned int style,
                          const KRVRectangle& rect, QWidget* parent) {
    return Create(window, title, 0, style, rect, parent);
}

void KRVMDIWindow::create_client() {}

void KRVMDIWindow::set_client(QWidget* client) {
    ensure_body();
    // Setting the same client again must stop here, or the delete below would destroy the very
    // widget being set.
    if (m_client == client) {
        return;
    }
    // Deleting a QWidget also takes it out of its layout, so the old client needs no removal step.
    delete m_client;
    m_client = client;
    if (client != nullptr) {
        // Index 0 keeps the client on top whatever was added earlier, and stretch 1 gives it the
        // spare height.
        m_layout->insertWidget(0, client, 1);
    }
}

void KRVMDIWindow::set_dialog_bar(QWidget* bar) {
    ensure_body();
    if (m_bar == bar) {
        return;
    }
    delete m_bar;
    m_bar = bar;
    if (bar != nullptr) {
        // Taking the message's index puts the bar just above it: with client 0 and message 1, the
        // bar becomes 1 and the message 2.
        m_layout->insertWidget(m_layout->indexOf(m_message), bar, 0);
    }
}

void KRVMDIWindow::set_message_text(const QString& text) {
    ensure_body();
    m_message->setText(text);
    m_message->setVisible(m_keep_message_place || !text.isEmpty());
}

void KRVMDIWindow::keep_message_place() {
    ensure_body();
    m_keep_message_place = true;
    // An empty label asks for no height: the field is one line high either
    // way.
    const QMargins margins = m_message->contentsMargins();
    // A font 16 pixels high gives 16 + 1 + 1 = 18 with the margins set in ensure_body.
    m_message->setFixedHeight(m_message->fontMetrics().height() + margins.top() + margins.bottom());
    m_message->show();
}

void KRVMDIWindow::wrap_message() {
    ensure_body();
    m_message->setWordWrap(true);
}

QString KRVMDIWindow::inq_message_text() const {
    return m_message != nullptr ? m_message->text() : QString();
}

void KRVMDIWindow::closeEvent(QCloseEvent* event) {
    // The frame outlives its close box: the window decides what closing means.
    event->ignore();
    // Before Create or after forget_window there is no window to ask, so the frame just hides.
    if (m_window != nullptr) {
        m_window->close_requested();
    } else {
        hide();
    }
}

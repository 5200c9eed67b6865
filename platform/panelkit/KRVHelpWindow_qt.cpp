/*
 * Builds a page viewer from a row of two history buttons above a QTextBrowser, which keeps the
 * history itself. Buttons and title follow the browser's signals, so pages opened by show_page and
 * pages reached by a link update them in the same way. show_page first checks the file, then sets
 * the source, places the window if it was hidden, and brings it to the front.
 */
#include "platform/panelkit/KRVHelpWindow_qt.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/panelkit/KRVApp_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/KRVWindowPlacement_qt.h"

KRVHelpWindow::KRVHelpWindow() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("Help"));
    setWindowTitle(QStringLiteral("Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout();
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("Back"));
    m_back->setText(QStringLiteral("Back"));
    // Both buttons start disabled because there is no history yet; the browser's availability
    // signals, connected below, switch them from then on.
    m_back->setEnabled(false);
    m_forward = new QToolButton(this);
    m_forward->setObjectName(QStringLiteral("Forward"));
    m_forward->setText(QStringLiteral("Forward"));
    m_forward->setEnabled(false);
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addStretch(1);
    layout->addLayout(bar);
    m_browser = new QTextBrowser(this);
    // The pages link only to each other; anything else stays unfollowed
    // rather than leaving the installed pages.
    m_browser->setOpenExternalLinks(false);
    m_browser->setOpenLinks(true);
    layout->addWidget(m_browser, 1);
    // The program's keys reach their commands from here too (lent to every
    // window of the program): copying and selecting the page's own text
    // stay the page's.
    m_browser->installEventFilter(this);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this]() {
        // A page without a title falls back to "Help", so the previous page's title does not
        // linger.
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
    });
    resize(760, 820);
}

KRVHelpWindow::~KRVHelpWindow() = default;

bool KRVHelpWindow::show_page(const QString& path, std::string* why) {
    QFile file(path);
    // Opened only to test that it can be read, as setSource gives the caller no result. Testing
    // before anything changes keeps the current page and window as they were on failure.
    if (!file.open(QIODevice::ReadOnly)) {
        if (why != nullptr) {
            *why = "It cannot be read (" + file.errorString().toStdString() +
                   "): build or install Celvan again to put the page back, or open it in a web "
                   "browser.";
        }
        return false;
    }
    file.close();
    // The absolute path makes a full file URL, which the page's relative links are resolved
    // against.
    m_browser->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    // Only a hidden window is placed; one already open stays where the user has moved it.
    if (!isVisible()) {
        // Beside the main frame, or the window the user was working in,
        // and clear of the main frame's menus.
        KRVApp* app = KRVApp::inq_app();
        QWidget* owner = app != nullptr ? app->inq_main_frame() : nullptr;
        if (owner == nullptr || !owner->isVisible()) {
            owner = QApplication::activeWindow();
        }
        // The window must not be placed beside itself, so null is passed if it turns out to be its
        // own owner.
        KRVWindowPlacement::show_beside(this, owner != this ? owner : nullptr);
    }
    // raise puts the window above the others, and activateWindow asks for the keyboard focus;
    // neither does the work of both.
    raise();
    activateWindow();
    return true;
}

bool KRVHelpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_browser && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            // Accepting a ShortcutOverride makes Qt deliver the key to the browser as an ordinary
            // key press instead of setting off a program shortcut.
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString KRVHelpWindow::inq_page() const {
    // toLocalFile leaves out the anchor, so any place within a page gives the same file path.
    return m_browser->source().toLocalFile();
}

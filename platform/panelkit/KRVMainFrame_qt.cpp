#include "platform/panelkit/KRVMainFrame_qt.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

#include "platform/panelkit/KRVApp_PBC.h"

KRVMainFrame::KRVMainFrame(QWidget* parent) : QMainWindow(parent), m_mdi(new QMdiArea(this)) {
    m_mdi->setObjectName("mdi_area");
    setCentralWidget(m_mdi);
    // The idle text is a widget of the status line, not a message: a menu
    // item's prompt covers it while the item is highlighted, and it shows
    // again when the prompt goes (a message would be wiped by the prompt).
    auto* idle = new QLabel("Ready", statusBar());
    idle->setObjectName("idle_status");
    statusBar()->addWidget(idle, 1);
    resize(1024, 768);
}

KRVMainFrame::~KRVMainFrame() = default;

void KRVMainFrame::closeEvent(QCloseEvent* event) {
    // Quitting is the application's decision (it may ask about unsaved
    // work); when it agrees it ends the event loop itself.
    event->ignore();
    if (KRVApp_PBC::the_krv_app != nullptr) {
        KRVApp_PBC::the_krv_app->quit_app();
    }
}

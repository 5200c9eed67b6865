#include "platform/panelkit/InspectorWindow_qt.h"

#include <QApplication>
#include <QPointer>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "platform/panelkit/DataInspector_qt.h"
#include "platform/panelkit/KRVApp_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/KRVWindowPlacement_qt.h"

struct InspectorWindow::Impl {
    QWidget* frame = nullptr;  // owned by the window (KRVWindow)
    QTabBar* tabs = nullptr;
    QStackedWidget* stack = nullptr;
    QWidget* blank = nullptr;
    bool shown_before = false;
};

InspectorWindow::InspectorWindow() : m_impl(std::make_unique<Impl>()) {
    // Not a child of the main frame: the window lends its area to the
    // inspectors' pages and must give them back before its frame goes.
    auto* frame = new QWidget(nullptr, Qt::Tool);
    frame->setObjectName("inspector_window");
    m_impl->frame = frame;
    m_impl->tabs = new QTabBar(frame);
    m_impl->tabs->setObjectName("tabs");
    m_impl->tabs->setExpanding(false);
    m_impl->stack = new QStackedWidget(frame);
    m_impl->blank = new QWidget(m_impl->stack);
    m_impl->blank->setObjectName("blank_view");
    m_impl->stack->addWidget(m_impl->blank);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_impl->tabs);
    layout->addWidget(m_impl->stack, 1);
    frame->resize(320, 420);
    QObject::connect(m_impl->tabs, &QTabBar::currentChanged,
                     [this](int index) { tab_chosen_by_user(index); });
    set_frame_widget(frame);
}

InspectorWindow::~InspectorWindow() {
    // The pages belong to their inspectors: take them out before the frame
    // (and the stack in it) is deleted.
    while (m_impl->stack->count() > 1) {
        QWidget* page = m_impl->stack->widget(1);
        m_impl->stack->removeWidget(page);
        page->setParent(nullptr);
    }
}

InspectorWindow* InspectorWindow::inq_inspector_window() {
    install_factory();
    return dynamic_cast<InspectorWindow*>(InspectorWindow_PBC::inq_inspector_window());
}

void InspectorWindow::install_factory() {
    set_factory([]() -> InspectorWindow_PBC* { return new InspectorWindow; });
}

void InspectorWindow::order_to_front() {
    QWidget* frame = m_impl->frame;
    KRVApp* app = KRVApp::inq_app();
    QWidget* main = app != nullptr ? app->inq_main_frame() : nullptr;
    if (frame != nullptr) {
        // Brought forward by a double-click on a key, whose cell is open for
        // typing: wherever it opens, and as its page fills it, it leaves that
        // cell in sight.
        KRVWindowPlacement::keep_in_sight(frame, KRVWindowPlacement::typing_field(frame));
    }
    if (frame != nullptr && main != nullptr && main->windowHandle() != nullptr) {
        // A tool window that belongs to the main frame: the window system
        // keeps it above the main frame when the main frame is clicked.
        frame->winId();
        if (QWindow* window = frame->windowHandle()) {
            window->setTransientParent(main->windowHandle());
        }
        if (!frame->isVisible()) {
            // The first time beside the main frame, as a tool window opens
            // (KRVWindowPlacement); later, or where the program put it,
            // wholly on screen again, its title bar included.
            frame->setProperty("krv_placed_on_screen", true);
            if (m_impl->shown_before || frame->testAttribute(Qt::WA_Moved) ||
                !KRVWindowPlacement::place_beside(frame, main)) {
                KRVWindowPlacement::fit_asked(frame);
            }
        }
    }
    if (frame != nullptr) {
        // Brought forward by a double-click on a key, it must leave the
        // keyboard with the cell being typed into.
        frame->setAttribute(Qt::WA_ShowWithoutActivating, true);
        m_impl->shown_before = true;
    }
    KRVWindow::order_to_front();
}

QTabBar* InspectorWindow::inq_tab_bar() const {
    return m_impl->tabs;
}

QWidget* InspectorWindow::inq_shown_page() const {
    return m_impl->stack->currentWidget();
}

void InspectorWindow::tabs_changed() {
    if (!m_impl || m_impl->tabs == nullptr) {
        return;  // called while the portable part is being built
    }
    const QSignalBlocker block(m_impl->tabs);
    // Pages leaving the stack take the keyboard focus with them when it was
    // in another window (say, a cell being typed in): it is given back.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    while (m_impl->tabs->count() > inq_tab_count()) {
        m_impl->tabs->removeTab(m_impl->tabs->count() - 1);
    }
    for (int i = 0; i < inq_tab_count(); ++i) {
        const QString name = QString::fromUtf8(inq_tab(i).name.c_str());
        if (i < m_impl->tabs->count()) {
            m_impl->tabs->setTabText(i, name);
        } else {
            m_impl->tabs->addTab(name);
        }
    }
    if (inq_current_tab() >= 0) {
        m_impl->tabs->setCurrentIndex(inq_current_tab());
    }
    // Only the current page stays in the stack: pages are the inspectors'
    // and one page may serve several tabs over time.
    QWidget* page = m_impl->blank;
    if (!inq_showing_blank_view()) {
        if (auto* inspector = dynamic_cast<DataInspector*>(inq_current_inspector())) {
            if (QWidget* p = inspector->inq_property_page()) {
                page = p;
            }
        }
    }
    for (int i = m_impl->stack->count() - 1; i >= 1; --i) {
        QWidget* w = m_impl->stack->widget(i);
        if (w != page) {
            m_impl->stack->removeWidget(w);
            w->setParent(nullptr);
        }
    }
    if (m_impl->stack->indexOf(page) < 0) {
        m_impl->stack->addWidget(page);
    }
    m_impl->stack->setCurrentWidget(page);
    // The inspector whose page shows is the active one.
    auto* shown =
        page != m_impl->blank ? dynamic_cast<DataInspector*>(inq_current_inspector()) : nullptr;
    if (shown != nullptr) {
        shown->inspector_activated();
    } else {
        clear_active_view();
    }
    if (focus != nullptr && focus->isVisible() && QApplication::focusWidget() != focus) {
        focus->setFocus(Qt::OtherFocusReason);
    }
}

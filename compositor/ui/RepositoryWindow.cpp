#include "compositor/ui/RepositoryWindow.h"

#include <QString>
#include <QTabBar>

#include "compositor/ui/NodePanelFrame_qt.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVWindowStyle.h"

namespace {

RepositoryWindow*& the_panel() {
    static RepositoryWindow* panel = nullptr;
    return panel;
}

}  // namespace

RepositoryWindow::RepositoryWindow() : m_canvas(std::make_unique<GraphicCanvas_PBC>()) {
    make_frame();
}

NodePanelFrame* RepositoryWindow::inq_panel_frame() const {
    return m_frame;
}

void RepositoryWindow::make_frame() {
    m_frame = new NodePanelFrame(this, m_canvas.get());
    QObject::connect(m_frame, &QObject::destroyed, [this] { m_frame = nullptr; });
    m_frame->Create(this, "Node Panel", krv_ws_child | krv_ws_overlappedwindow, KRVRectangle());
}

RepositoryWindow::~RepositoryWindow() {
    // The view goes with the frame, before the canvas it shows.
    set_frame_widget(nullptr);
    m_frame = nullptr;
    if (the_panel() == this) {
        the_panel() = nullptr;
    }
}

RepositoryWindow* RepositoryWindow::inq_repository_window() {
    if (the_panel() == nullptr) {
        the_panel() = new RepositoryWindow();
    } else if (the_panel()->m_frame == nullptr) {
        the_panel()->make_frame();
    }
    return the_panel();
}

bool RepositoryWindow::inq_exists() {
    return the_panel() != nullptr;
}

void RepositoryWindow::arrange_nodes() {}

// Tab texts are shown with "&" marking a shortcut, so a literal "&" is
// written "&&" there.
void RepositoryWindow::add_tab(const KRVString& name) {
    QTabBar* tabs = m_frame != nullptr ? m_frame->inq_tabs() : nullptr;
    if (tabs == nullptr || name.is_null() || find_tab(name) >= 0) {
        return;
    }
    QString text = QString::fromUtf8(name.c_str());
    text.replace(QStringLiteral("&"), QStringLiteral("&&"));
    tabs->addTab(text);
}

int RepositoryWindow::find_tab(const KRVString& name) const {
    QTabBar* tabs = m_frame != nullptr ? m_frame->inq_tabs() : nullptr;
    if (tabs == nullptr) {
        return -1;
    }
    const QString wanted = QString::fromUtf8(name.c_str());
    for (int i = 0; i < tabs->count(); ++i) {
        QString text = tabs->tabText(i).left(255);
        text.replace(QStringLiteral("&&"), QStringLiteral("&"));
        if (text == wanted) {
            return i;
        }
    }
    return -1;
}

int RepositoryWindow::current_tab() const {
    QTabBar* tabs = m_frame != nullptr ? m_frame->inq_tabs() : nullptr;
    return tabs != nullptr ? tabs->currentIndex() : -1;
}

/*
 * Fills the splice window's frame: a column without margins in which the canvas view takes the
 * free height, and a dialog bar that shows its values once it is attached. The SpliceWindow
 * pointer may be null; then no view is made and no resize is passed on. set_tool_bar() does
 * nothing before create_client() has made the layout.
 */
#include "scan/tessary/SpliceMDIWindow_qt.h"

#include <QResizeEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "scan/tessary/MFCSpliceDialogBar_qt.h"
#include "scan/tessary/SpliceWindow_qt.h"

SpliceMDIWindow::SpliceMDIWindow(SpliceWindow* window) : m_splice(window) {}

SpliceMDIWindow::~SpliceMDIWindow() = default;

void SpliceMDIWindow::create_client() {
    auto* client = new QWidget;
    m_client_layout = new QVBoxLayout(client);
    m_client_layout->setContentsMargins(0, 0, 0, 0);
    m_client_layout->setSpacing(0);
    if (m_splice != nullptr && m_splice->inq_qt_canvas() != nullptr) {
        GraphicCanvasView* view = m_splice->inq_qt_canvas()->create_view(client);
        m_client_layout->addWidget(view, 1);
    }
    set_client(client);
    auto* bar = new MFCSpliceDialogBar(m_splice);
    set_dialog_bar(bar);
    bar->show_values();
    resize(720, 560);
}

void SpliceMDIWindow::set_tool_bar(QToolBar* bar) {
    if (m_client_layout != nullptr && bar != nullptr) {
        // Index 0 puts the bar above the view, and its stretch of 0 leaves spare height to the
        // view.
        m_client_layout->insertWidget(0, bar, 0);
    }
}

void SpliceMDIWindow::resizeEvent(QResizeEvent* event) {
    KRVMDIWindow::resizeEvent(event);
    if (m_splice != nullptr) {
        m_splice->frame_resized();
    }
}

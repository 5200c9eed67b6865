/*
 * Assembles the window's contents: create_client stacks the header over the canvas view in a
 * splitter and adds the dialog bar, and set_tool_bar can then slip a bar in above them. The two
 * are linked by m_layout, so create_client has to run first.
 */
#include "xsheet/ui/XSheetMDIWindow_qt.h"

#include <QToolBar>
#include <QVBoxLayout>

#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVSplitter_qt.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetDialogBar_qt.h"
#include "xsheet/ui/XSheetHeader_qt.h"
#include "xsheet/ui/XSheetSplitter_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"

XSheetMDIWindow::XSheetMDIWindow(XSheetWindow* window) : m_xsheet_window(window) {}

XSheetMDIWindow::~XSheetMDIWindow() = default;

void XSheetMDIWindow::create_client() {
    auto* client = new QWidget;
    m_layout = new QVBoxLayout(client);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_splitter = new XSheetSplitter;
    m_header = new XSheetHeader;
    m_header->resize(185, 100);
    m_splitter->set_pane(0, m_header);
    m_view = new GraphicCanvasView;
    m_view->resize(185, 100);
    m_view->set_partner(m_xsheet_window->inq_main_canvas());
    m_splitter->set_pane(1, m_view);
    // The stretch of 1 gives the splitter the spare height, so a tool bar above it does not grow
    // with the window.
    m_layout->addWidget(m_splitter, 1);
    set_client(client);
    m_bar = new XSheetDialogBar(m_xsheet_window);
    set_dialog_bar(m_bar);
    resize(420, 360);
}

void XSheetMDIWindow::set_tool_bar(QToolBar* bar) {
    // Before create_client there is no layout, and the bar is left where it was.
    if (bar != nullptr && m_layout != nullptr) {
        m_layout->insertWidget(0, bar);
    }
}

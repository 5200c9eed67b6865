#include "drawwindow/DrawingWindowFrame_qt.h"

#include <QResizeEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "drawwindow/DWCanvas.h"
#include "drawwindow/DWToolkit.h"
#include "drawwindow/DrawingWindowBar_qt.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVToolBar_qt.h"

DrawingWindowFrame::DrawingWindowFrame(DrawingWindow* window) : m_drawing_window(window) {}

DrawingWindowFrame::~DrawingWindowFrame() = default;

KRVToolBar* DrawingWindowFrame::inq_shared_tool_bar() {
    static KRVToolBar* bar = new KRVToolBar(nullptr, DWToolkit::inq_description(), nullptr);
    return bar;
}

void DrawingWindowFrame::create_client() {
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tool_bar = inq_shared_tool_bar()->create_ui(m_drawing_window->inq_canvas(), client);
    m_tool_bar->setIconSize(QSize(16, 16));
    layout->addWidget(m_tool_bar);
    m_view = new GraphicCanvasView(client);
    m_view->setObjectName(QStringLiteral("0xE900"));
    m_view->set_partner(m_drawing_window->inq_canvas());
    layout->addWidget(m_view, 1);
    set_client(client);
    m_bar = new DrawingWindowBar(m_drawing_window);
    set_dialog_bar(m_bar);
    resize(640, 560);
}

void DrawingWindowFrame::resizeEvent(QResizeEvent* event) {
    KRVMDIWindow::resizeEvent(event);
    if (m_drawing_window != nullptr && inq_window() != nullptr) {
        m_drawing_window->keep_canvas_view();
    }
}

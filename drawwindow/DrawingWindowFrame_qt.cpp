#include "drawwindow/DrawingWindowFrame_qt.h"

#include <QResizeEvent>

#include "drawwindow/DWCanvas.h"
#include "drawwindow/DrawingWindowBar_qt.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"

DrawingWindowFrame::DrawingWindowFrame(DrawingWindow* window) : m_drawing_window(window) {}

DrawingWindowFrame::~DrawingWindowFrame() = default;

void DrawingWindowFrame::create_client() {
    m_view = new GraphicCanvasView;
    m_view->setObjectName(QStringLiteral("0xE900"));
    m_view->set_partner(m_drawing_window->inq_canvas());
    set_client(m_view);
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

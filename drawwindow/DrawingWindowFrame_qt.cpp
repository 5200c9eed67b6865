#include "drawwindow/DrawingWindowFrame_qt.h"

#include <algorithm>

#include <QMdiArea>
#include <QResizeEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "drawwindow/DWCanvas.h"
#include "drawwindow/DWPathToolkit.h"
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
    // Why a render could not draw everything (a whole path and the reader's
    // reason) is read there in full.
    wrap_message();
    fit_into_area();
}

void DrawingWindowFrame::show_toolkit_bar(Toolkit_PBC* toolkit) {
    auto* path = dynamic_cast<DWPathToolkit*>(toolkit);
    if (path != nullptr && m_tool_bar != nullptr) {
        // Attaches the toolkit to the shared path bar, so this window's bar
        // sends its buttons to it.
        path->get_ui(nullptr);
        if (m_path_tool_bar == nullptr && DWPathToolkit::inq_shared_tool_bar() != nullptr) {
            QWidget* client = m_tool_bar->parentWidget();
            m_path_tool_bar = DWPathToolkit::inq_shared_tool_bar()->create_ui(
                m_drawing_window->inq_canvas(), client);
            m_path_tool_bar->setIconSize(QSize(16, 16));
            if (auto* layout = qobject_cast<QVBoxLayout*>(client->layout())) {
                layout->insertWidget(layout->indexOf(m_tool_bar) + 1, m_path_tool_bar);
            }
        }
    }
    const bool show_path = path != nullptr && m_path_tool_bar != nullptr;
    if (m_path_tool_bar != nullptr) {
        m_path_tool_bar->setVisible(show_path);
    }
    if (m_tool_bar != nullptr) {
        m_tool_bar->setVisible(!show_path);
    }
}

void DrawingWindowFrame::fit_into_area() {
    QSize size(640, 560);
    const QMdiArea* area = mdiArea();
    // A main frame not yet shown has no real size to fit into.
    if (area == nullptr || !area->isVisible() || area->viewport()->size().isEmpty()) {
        resize(size);
        return;
    }
    // The area placed the frame at its size before the client was built:
    // the full size could hang below or beside the main frame.
    const QSize room = area->viewport()->size();
    size = size.boundedTo(room).expandedTo(minimumSizeHint());
    resize(size);
    move(std::clamp(x(), 0, std::max(0, room.width() - size.width())),
         std::clamp(y(), 0, std::max(0, room.height() - size.height())));
}

void DrawingWindowFrame::resizeEvent(QResizeEvent* event) {
    KRVMDIWindow::resizeEvent(event);
    if (m_drawing_window != nullptr && inq_window() != nullptr) {
        m_drawing_window->keep_canvas_view();
    }
}

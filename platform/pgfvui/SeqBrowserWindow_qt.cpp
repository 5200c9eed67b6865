/*
 * Ties a canvas, a toolkit and a Qt frame into one browser window. The constructor wires canvas
 * and toolkit together; the view comes later, when the frame runs the callback given by
 * create_frame, so grab_canvas has nothing to draw before that.
 */
#include "platform/pgfvui/SeqBrowserWindow_qt.h"

#include <QImage>

#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "platform/pgfvui/SeqBrowserCanvas_qt.h"
#include "platform/pgfvui/SeqBrowserToolkit.h"

SeqBrowserWindow::SeqBrowserWindow()
    : m_canvas(std::make_unique<SeqBrowserCanvas>()),
      m_toolkit(std::make_unique<SeqBrowserToolkit>()) {
    m_canvas->initialize(this);
    m_toolkit->set_window(this);
    m_toolkit->set_canvas(m_canvas.get());
    set_toolkit(m_toolkit.get());
    // Comes last because it reaches the canvas through the virtual inq_browser_canvas, which needs
    // m_canvas set and is still pure in the base constructor.
    common_init();
}

SeqBrowserWindow::~SeqBrowserWindow() {
    if (m_canvas) {
        m_canvas->close();
        // The view goes with the frame; the canvas must not point at it after.
        m_canvas->set_partner(nullptr);
    }
}

SeqBrowserCanvas_PBC* SeqBrowserWindow::inq_browser_canvas() {
    return m_canvas.get();
}

ZtBaseToolkit* SeqBrowserWindow::inq_zt_toolkit() {
    return m_toolkit.get();
}

MFCZtWindow* SeqBrowserWindow::create_frame(const char* title, const KRVRectangle& rect,
                                            QWidget* parent) {
    // The callback captures this, so the window must still exist whenever the frame calls it.
    auto* frame = new MFCZtWindow([this]() -> QWidget* { return m_canvas->create_view(); }, parent);
    frame->Create(this, title, krv_ws_child | krv_ws_overlappedwindow | krv_ws_visible, rect,
                  parent);
    m_frame = frame;
    return frame;
}

QImage SeqBrowserWindow::grab_canvas() {
    if (!m_canvas->inq_view()) {
        return QImage();
    }
    return GraphicCanvas::render_visible(m_canvas.get());
}

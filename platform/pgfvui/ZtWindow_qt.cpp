/*
 * Builds a drawing window from a canvas and a toolkit it owns, joins them in the constructor, and
 * adds a Qt frame on request.
 */
#include "platform/pgfvui/ZtWindow_qt.h"

#include <QImage>

#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "platform/pgfvui/ZtBaseToolkit.h"
#include "platform/pgfvui/ZtCanvas_qt.h"

ZtWindow::ZtWindow()
    : m_canvas(std::make_unique<ZtCanvas>()), m_toolkit(std::make_unique<ZtBaseToolkit>()) {
    m_canvas->initialize(this);
    m_toolkit->set_window(this);
    // The toolkit keeps a raw pointer to the canvas; members are destroyed in reverse order, so
    // the toolkit goes first.
    m_toolkit->set_canvas(m_canvas.get());
    set_toolkit(m_toolkit.get());
}

ZtWindow::~ZtWindow() {
    // The view goes with the frame; the canvas must not point at it after.
    if (m_canvas) {
        m_canvas->set_partner(nullptr);
    }
}

ZtCanvas_PBC* ZtWindow::inq_zt_canvas() {
    return m_canvas.get();
}

ZtBaseToolkit* ZtWindow::inq_zt_toolkit() {
    return m_toolkit.get();
}

MFCZtWindow* ZtWindow::create_frame(const char* title, const KRVRectangle& rect, QWidget* parent) {
    auto* frame = new MFCZtWindow(this, parent);
    frame->Create(this, title, krv_ws_child | krv_ws_overlappedwindow | krv_ws_visible, rect,
                  parent);
    m_frame = frame;
    return frame;
}

QImage ZtWindow::grab_canvas() {
    // The view is looked up only to learn whether there is one; the image itself is rendered from
    // the canvas.
    GraphicCanvasView* view = m_canvas->inq_view();
    if (!view) {
        return QImage();
    }
    return GraphicCanvas::render_visible(m_canvas.get());
}

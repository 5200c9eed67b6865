#include "pigmora/app/ZtColModRefWindow_qt.h"

#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "platform/pgfvui/ZtBaseToolkit.h"
#include "platform/pgfvui/ZtCanvas_qt.h"

namespace {

ZtColModRefWindow* g_window = nullptr;

}  // namespace

ZtColModRefWindow* ZtColModRefWindow::inq_window() {
    if (g_window == nullptr) {
        g_window = new ZtColModRefWindow();
    }
    return g_window;
}

ZtColModRefWindow* ZtColModRefWindow::inq_curr_window() {
    return g_window;
}

void ZtColModRefWindow::delete_window() {
    delete g_window;
    g_window = nullptr;
}

ZtColModRefWindow::ZtColModRefWindow()
    : m_canvas(std::make_unique<ZtCanvas>()), m_toolkit(std::make_unique<ZtBaseToolkit>()) {
    m_canvas->initialize(this);
    m_toolkit->set_window(this);
    m_toolkit->set_canvas(m_canvas.get());
    set_toolkit(m_toolkit.get());
    ZtCanvas* canvas = m_canvas.get();
    m_frame = new MFCZtWindow([canvas]() -> QWidget* { return canvas->create_view(); }, nullptr);
    m_frame->Create(this, "Reference", krv_ws_child | krv_ws_overlappedwindow, KRVRectangle());
    // Placed from the top-left corner of the main frame's window area.
    m_frame->setGeometry(10, 320, 420, 300);
}

ZtColModRefWindow::~ZtColModRefWindow() {
    if (g_window == this) {
        g_window = nullptr;
    }
    // The view goes with the frame; the canvas must not point at it after.
    m_canvas->set_partner(nullptr);
}

ZtCanvas_PBC* ZtColModRefWindow::inq_zt_canvas() {
    return m_canvas.get();
}

ZtBaseToolkit* ZtColModRefWindow::inq_zt_toolkit() {
    return m_toolkit.get();
}

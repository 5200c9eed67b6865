#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

#include <QToolBar>
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"

#include "platform/pgfvui/ZtBaseToolkit.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

namespace {

ZtDrawWindow* g_window = nullptr;

}  // namespace

ZtDrawWindow* ZtDrawWindow::inq_window() {
    if (g_window == nullptr) {
        g_window = new ZtDrawWindow();
    }
    return g_window;
}

ZtDrawWindow* ZtDrawWindow::inq_curr_window() {
    return g_window;
}

void ZtDrawWindow::delete_window() {
    delete g_window;
    g_window = nullptr;
}

ZtDrawWindow::ZtDrawWindow()
    : m_canvas(std::make_unique<ZtDrawCanvas>()), m_toolkit(std::make_unique<ZtDrawToolkit>()) {
    m_canvas->initialize(this);
    m_toolkit->set_window(this);
    m_toolkit->set_canvas(m_canvas.get());
    set_toolkit(m_toolkit.get());
    ZtDrawCanvas* canvas = m_canvas.get();
    m_frame = new MFCZtWindow(
        [canvas]() -> QWidget* {
            auto* view = new GraphicCanvasView(nullptr);
            view->set_partner(canvas);
            return view;
        },
        nullptr);
    m_frame->Create(this, "Painting", krv_ws_child | krv_ws_overlappedwindow, KRVRectangle());
    // The painting tools: their bar under the view, Fill Paint to start.
    auto* tools = static_cast<ZtDrawToolkit*>(m_toolkit.get());
    if (QToolBar* bar = tools->get_ui(canvas)) {
        m_frame->set_slot_bar(tool_bar_slot, bar);
    }
    tools->activate_default_tool();
    // Placed from the top-left corner of the main frame's window area, so
    // it is on screen whatever size that area has when the window is made.
    m_frame->setGeometry(440, 10, 560, 520);
}

ZtDrawWindow::~ZtDrawWindow() {
    if (g_window == this) {
        g_window = nullptr;
    }
    // The view goes with the frame; the canvas must not point at it after.
    m_canvas->set_partner(nullptr);
}

ZtBaseToolkit* ZtDrawWindow::inq_zt_toolkit() {
    return m_toolkit.get();
}

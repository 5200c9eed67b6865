/*
 * Builds the one reference window on demand and wires its canvas, toolkit, frame and control bar
 * together. The constructor links canvas and bar in both directions, gives the toolkit its canvas
 * and registers for idle updates last; the destructor ends the registration and cuts the canvas's
 * links before the members go.
 */
#include "pigmora/app/ZtColModRefWindow_qt.h"

#include "pigmora/app/ZtColModRefCanvas_qt.h"
#include "pigmora/app/ZtColModRefControlBar_qt.h"
#include "pigmora/app/ZtColModRefToolkit.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"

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
    : m_canvas(std::make_unique<ZtColModRefCanvas>()),
      m_toolkit(std::make_unique<ZtColModRefToolkit>()) {
    m_canvas->initialize(this);
    ZtColModRefCanvas* canvas = m_canvas.get();
    m_frame = new MFCZtWindow([canvas]() -> QWidget* { return canvas->create_view(); }, nullptr);
    m_frame->Create(this, "Reference", krv_ws_child | krv_ws_overlappedwindow, KRVRectangle());
    m_bar = new ZtColModRefControlBar(canvas);
    m_frame->set_slot_bar(0, m_bar);
    m_canvas->set_control_bar(m_bar);
    // Placed from the top-left corner of the main frame's window area.
    m_frame->setGeometry(10, 320, 420, 300);
    // Done through the setters so that the canvas gets the values too; the window's own flags
    // start false.
    set_show_markup(true);
    set_allow_prev_frame(true);
    m_toolkit->set_window(this);
    // Must come before set_default_tool, since get_tool returns null until the toolkit has a
    // reference canvas.
    m_toolkit->set_canvas(m_canvas.get());
    set_toolkit(m_toolkit.get());
    m_toolkit->set_default_tool();
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_update(this);
}

ZtColModRefWindow::~ZtColModRefWindow() {
    // Covers a window deleted other than through delete_window, so that inq_curr_window does not
    // go on returning a dangling pointer.
    if (g_window == this) {
        g_window = nullptr;
    }
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(this);
    // The bar and the view go with the frame; the canvas must not point at
    // them after.
    m_canvas->set_control_bar(nullptr);
    m_canvas->set_partner(nullptr);
}

ZtColModRefCanvas_PBC* ZtColModRefWindow::inq_refcanvas() {
    return m_canvas.get();
}

ZtBaseToolkit* ZtColModRefWindow::inq_zt_toolkit() {
    return m_toolkit.get();
}

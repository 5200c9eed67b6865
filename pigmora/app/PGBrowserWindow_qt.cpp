#include "pigmora/app/PGBrowserWindow_qt.h"

#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "platform/pgfvui/SeqBrowserCanvas_qt.h"
#include "platform/pgfvui/SeqBrowserToolkit.h"

PGBrowserWindow::PGBrowserWindow()
    : m_canvas(std::make_unique<SeqBrowserCanvas>()),
      m_toolkit(std::make_unique<SeqBrowserToolkit>()) {
    m_canvas->initialize(this);
    m_toolkit->set_window(this);
    m_toolkit->set_canvas(m_canvas.get());
    set_toolkit(m_toolkit.get());
    SeqBrowserWindow_PBC::common_init();
}

PGBrowserWindow::~PGBrowserWindow() {
    m_canvas->close();
    // The view goes with the frame; the canvas must not point at it after.
    m_canvas->set_partner(nullptr);
}

SeqBrowserCanvas_PBC* PGBrowserWindow::inq_browser_canvas() {
    return m_canvas.get();
}

ZtBaseToolkit* PGBrowserWindow::inq_zt_toolkit() {
    return m_toolkit.get();
}

MFCZtWindow* PGBrowserWindow::create_frame(const char* title, const KRVRectangle& rect) {
    auto* frame =
        new MFCZtWindow([this]() -> QWidget* { return m_canvas->create_view(); }, nullptr);
    frame->Create(this, title, krv_ws_child | krv_ws_overlappedwindow | krv_ws_visible, rect);
    if (rect.is_empty()) {
        // Under the painting window, clear of the palette and reference
        // windows.
        frame->setGeometry(440, 540, 560, 180);
    }
    m_frame = frame;
    return frame;
}

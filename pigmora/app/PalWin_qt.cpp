#include "pigmora/app/PalWin_qt.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "pigmora/app/MFCPalWin_qt.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/swatchui/AttributeEditor_qt.h"
#include "platform/swatchui/PalCanvas_qt.h"

namespace {

PalWin* g_window = nullptr;

}  // namespace

PalWin* PalWin::inq_window() {
    if (g_window == nullptr) {
        g_window = new PalWin();
        g_window->create_ui();
    }
    return g_window;
}

PalWin* PalWin::inq_curr_window() {
    return g_window;
}

void PalWin::delete_window() {
    delete g_window;
    g_window = nullptr;
}

PalWin::PalWin() : PalWin_PBC(std::make_unique<AttributeEditor>()) {}

void PalWin::create_ui() {
    m_canvas = std::make_unique<PalCanvas>();
    m_syspal_canvas = std::make_unique<PalCanvas>();
    m_canvas->initialize(this);
    m_syspal_canvas->initialize(this);
    m_frame = new MFCPalWin([this]() -> QWidget* {
        auto* client = new QWidget();
        auto* row = new QHBoxLayout(client);
        auto* canvases = new QVBoxLayout();
        GraphicCanvasView* sys_view = m_syspal_canvas->create_view(client);
        sys_view->setMaximumHeight(80);
        canvases->addWidget(sys_view);
        canvases->addWidget(m_canvas->create_view(client), 1);
        row->addLayout(canvases, 1);
        auto* box = new QGroupBox("Selected Attribute", client);
        auto* box_layout = new QVBoxLayout(box);
        if (auto* editor = dynamic_cast<AttributeEditor*>(inq_attr_editor())) {
            editor->create_ui(box, 2017, this);
        }
        box_layout->addStretch(1);
        row->addWidget(box);
        return client;
    });
    m_frame->Create(this, "Palette Window", krv_ws_child | krv_ws_overlappedwindow, KRVRectangle());
    // Placed from the top-left corner of the main frame's window area, so
    // it is on screen whatever size that area has when the window is made.
    m_frame->setGeometry(10, 10, 420, 300);
    init(m_canvas.get());
    init_syspal(m_syspal_canvas.get());
    m_canvas->init_dragdrop();
}

PalWin::~PalWin() {
    if (g_window == this) {
        g_window = nullptr;
    }
    // The views go with the frame; the canvases must not point at them.
    if (m_canvas) {
        m_canvas->set_partner(nullptr);
    }
    if (m_syspal_canvas) {
        m_syspal_canvas->set_partner(nullptr);
    }
}

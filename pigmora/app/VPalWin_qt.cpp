#include "pigmora/app/VPalWin_qt.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "pigmora/app/MFCPalWin_qt.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/swatchui/AttributeEditor_qt.h"
#include "platform/swatchui/CurrLColSource.h"
#include "platform/swatchui/PalCanvas_qt.h"

VPalWin::VPalWin() : VPalWin_PBC(std::make_unique<AttributeEditor>()) {}

VPalWin::~VPalWin() {
    // The view goes with the frame; the canvas must not point at it after.
    if (m_canvas) {
        m_canvas->set_partner(nullptr);
    }
}

MFCPalWin* VPalWin::make_frame(VPalWin_PBC* window, PalCanvas* canvas, const char* title) {
    canvas->initialize(window);
    auto* frame = new MFCPalWin([window, canvas]() -> QWidget* {
        auto* client = new QWidget();
        auto* row = new QHBoxLayout(client);
        row->addWidget(canvas->create_view(client), 1);
        auto* box = new QGroupBox("Selected Attribute", client);
        auto* box_layout = new QVBoxLayout(box);
        if (auto* editor = dynamic_cast<AttributeEditor*>(window->inq_attr_editor())) {
            editor->create_ui(box, 2017, window);
        }
        box_layout->addStretch(1);
        row->addWidget(box);
        return client;
    });
    frame->Create(window, title, krv_ws_child | krv_ws_overlappedwindow, KRVRectangle());
    frame->setGeometry(40, 40, 420, 260);
    return frame;
}

void VPalWin::create_ui(const char* title) {
    m_canvas = std::make_unique<PalCanvas>();
    m_frame = make_frame(this, m_canvas.get(), title);
    order_to_front();
    init(m_canvas.get());
    init(get_canvas_src().release());
    m_canvas->init_dragdrop();
}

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

void VPalWin::create_ui(const char* title) {
    m_canvas = std::make_unique<PalCanvas>();
    m_canvas->initialize(this);
    m_frame = new MFCPalWin([this]() -> QWidget* {
        auto* client = new QWidget();
        auto* row = new QHBoxLayout(client);
        row->addWidget(m_canvas->create_view(client), 1);
        auto* box = new QGroupBox("Selected Attribute", client);
        auto* box_layout = new QVBoxLayout(box);
        if (auto* editor = dynamic_cast<AttributeEditor*>(inq_attr_editor())) {
            editor->create_ui(box, 2017, this);
        }
        box_layout->addStretch(1);
        row->addWidget(box);
        return client;
    });
    m_frame->Create(this, title, krv_ws_child | krv_ws_overlappedwindow, KRVRectangle());
    m_frame->setGeometry(40, 40, 420, 260);
    order_to_front();
    init(m_canvas.get());
    init(get_canvas_src().release());
    m_canvas->init_dragdrop();
}

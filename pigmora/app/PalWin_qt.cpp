#include "pigmora/app/PalWin_qt.h"

#include "pigmora/app/MFCPalWin_qt.h"
#include "pigmora/app/MFCVPalWinForm_qt.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAutoUpdate.h"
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
    m_frame = new MFCPalWin([this]() {
        auto* form = new MFCVPalWinForm();
        form->add_attribute_editor(dynamic_cast<AttributeEditor*>(inq_attr_editor()), this);
        form->set_view(MFCVPalWinForm::palette_canvas_id, m_canvas->create_view());
        form->set_view(MFCVPalWinForm::system_palette_id, m_syspal_canvas->create_view());
        return form;
    });
    m_frame->Create(this, "Palette Window", krv_ws_child | krv_ws_overlappedwindow, KRVRectangle());
    // Placed from the top-left corner of the main frame's window area, so
    // it is on screen whatever size that area has when the window is made.
    m_frame->setGeometry(10, 10, 420, 300);
    init(m_canvas.get());
    init_syspal(m_syspal_canvas.get());
    m_canvas->init_dragdrop();
    m_syspal_canvas->init_dragdrop();
    // Idle updates keep the system palette's arrangement in step with the
    // painting mode; layouts keep the window where the user put it.
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_update(this);
    register_with_layout_manager();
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

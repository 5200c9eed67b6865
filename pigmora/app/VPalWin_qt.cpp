/*
 * Puts the portable palette window on screen: it makes the canvas, has a frame built around the
 * canvas's view and the attribute editor, then runs the base's two init steps. The window owns the
 * canvas, but the view belongs with the frame.
 */
#include "pigmora/app/VPalWin_qt.h"

#include "pigmora/app/MFCPalWin_qt.h"
#include "pigmora/app/MFCVPalWinForm_qt.h"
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
    // The builder captures raw pointers, so window and canvas must be alive whenever the frame
    // runs it.
    auto* frame = new MFCPalWin([window, canvas]() {
        auto* form = new MFCVPalWinForm();
        form->add_attribute_editor(dynamic_cast<AttributeEditor*>(window->inq_attr_editor()),
                                   window);
        form->set_view(MFCVPalWinForm::palette_canvas_id, canvas->create_view());
        form->set_view(MFCVPalWinForm::system_palette_id, nullptr);
        return form;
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
    // Must follow the canvas's init, which stores the pointer this source is built on.
    init(get_canvas_src().release());
    m_canvas->init_dragdrop();
}

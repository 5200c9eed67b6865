/*
 * Builds an on-screen palette window in order: the canvas, the frame around it, the palette
 * contents, then raising it and registering it for automatic updates. The destructor undoes the
 * registration first, while the window is still whole.
 */
#include "pigmora/app/FixedPalWin_qt.h"

#include "pigmora/app/MFCPalWin_qt.h"
#include "pigmora/app/MFCVPalWinForm_qt.h"
#include "pigmora/app/VPalWin_qt.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "platform/swatchui/AttributeEditor_qt.h"
#include "platform/swatchui/PalCanvas_qt.h"

FixedPalWin::FixedPalWin(std::vector<KRVWindow*>* owners, PalPalette* palette)
    : FixedPalWin_PBC(owners, std::make_unique<AttributeEditor>()) {
    m_canvas = std::make_unique<PalCanvas>();
    m_frame = VPalWin::make_frame(this, m_canvas.get(), "Palette");
    if (MFCVPalWinForm* form = m_frame->inq_form()) {
        form->show_as_document_box();
    }
    // The canvas has to be given before init_palette, which sets up the attribute editor from it.
    init(m_canvas.get());
    m_canvas->init_dragdrop();
    init_palette(palette);
    order_to_front();
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_update(this);
}

FixedPalWin::~FixedPalWin() {
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(this);
    // The view goes with the frame; the canvas must not point at it after.
    if (m_canvas) {
        m_canvas->set_partner(nullptr);
    }
}

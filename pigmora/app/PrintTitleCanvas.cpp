/*
 * Hangs one text glyph on the canvas's camera and resizes the canvas to fit it.
 */
#include "pigmora/app/PrintTitleCanvas.h"

#include "pigmora/app/PrintTitleGlyph.h"
#include "platform/krvlib/BoundingBox.h"
#include "platform/panelkit/CameraGlyph.h"

PrintTitleCanvas::PrintTitleCanvas() : m_glyph(new PrintTitleGlyph) {
    inq_camera()->add_sub(m_glyph, -1, false);
}

PrintTitleCanvas::~PrintTitleCanvas() {
    // Detached before it is deleted, so the camera is not left with a dangling pointer.
    inq_camera()->remove_sub(m_glyph, false);
    delete m_glyph;
}

void PrintTitleCanvas::set_title(const KRVString& text) {
    m_glyph->set_text(text);
    m_glyph->need_redraw();
    const BoundingBox b = m_glyph->inq_bounds();
    set_frame(KRVRectangle(b.inq_min(), b.inq_width(), b.inq_height()));
}

const KRVString& PrintTitleCanvas::inq_title() const {
    return m_glyph->inq_text();
}

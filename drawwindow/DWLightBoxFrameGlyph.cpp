/*
 * Stores the product of two inverses taken from the view glyph, so compute_transform has to run
 * again after the view's transform, its path or the frame number changes.
 */
#include "drawwindow/DWLightBoxFrameGlyph.h"

#include "drawwindow/DWFrameEditor.h"
#include "drawwindow/DWViewGlyph.h"
#include "platform/krvlib/KRVTextOStream.h"

DWLightBoxFrameGlyph::DWLightBoxFrameGlyph(DWViewGlyph* view, DWFrameEditor* frame_editor)
    : m_view(view), m_frame_editor(frame_editor) {}

DWLightBoxFrameGlyph::~DWLightBoxFrameGlyph() = default;

void DWLightBoxFrameGlyph::compute_transform() {
    bool ok = false;
    Matrix44 parent = m_view->inq_transform().inverse(&ok);
    if (!ok) {
        cerrp << "DW light view failed to invert parent\n";
        parent = Matrix44();
    }
    // The flag is shared, so the first result had to be tested before this call. If one inverse
    // fails, the other still counts.
    Matrix44 glyph = m_view->inq_transform(m_frame_editor->inq_frame_no()).inverse(&ok);
    if (!ok) {
        cerrp << "DW lightbox failed to invert glyph\n";
        glyph = Matrix44();
    }
    m_transform = parent * glyph;
}

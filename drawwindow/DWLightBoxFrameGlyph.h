#pragma once
// DWLightBoxFrameGlyph: holds the root glyph of one light-box frame editor
// under the view glyph, with the transform that shows that frame as seen
// from the view node at its own frame: inverse(view transform) x
// inverse(view path transform at the light-box frame). A matrix that cannot
// be inverted is replaced by the identity, with "DW light view failed to
// invert parent\n" or "DW lightbox failed to invert glyph\n" on the error
// stream.

#include "platform/krvlib/Matrix44.h"
#include "platform/panelkit/GlyphGroup.h"

class DWFrameEditor;
class DWViewGlyph;

class DWLightBoxFrameGlyph : public GlyphGroup {
  public:
    DWLightBoxFrameGlyph(DWViewGlyph* view, DWFrameEditor* frame_editor);
    ~DWLightBoxFrameGlyph() override;

    void compute_transform();
    bool inq_has_transform() const override { return true; }
    Matrix44 inq_transform() const override { return m_transform; }
    DWFrameEditor* inq_frame_editor() const { return m_frame_editor; }

  private:
    Matrix44 m_transform;
    DWViewGlyph* m_view;
    DWFrameEditor* m_frame_editor;
};

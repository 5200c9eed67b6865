#pragma once
// BasicGlyphToolkit: the standard glyph toolkit (the glyph pointer, zoom and
// pan tools and the edit commands of GlyphToolkit), the base of the
// programs' glyph toolkits.

#include "platform/panelkit/GlyphToolkit.h"

class BasicGlyphToolkit : public GlyphToolkit {
  public:
    explicit BasicGlyphToolkit(CameraGlyph* camera);
    ~BasicGlyphToolkit() override;
};

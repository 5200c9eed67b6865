#pragma once
// DWViewInstanceWatcher: watches the view instance of a view glyph; any
// change of a glyph on the path recomputes the view transform, restarts
// the render and resizes the view glyph.

#include "platform/panelkit/GlyphInstanceWatcher.h"

class DWViewGlyph;

class DWViewInstanceWatcher : public GlyphInstanceWatcher {
  public:
    DWViewInstanceWatcher(const GlyphInstance& instance, DWViewGlyph* view);
    ~DWViewInstanceWatcher() override;

    void instance_changed(GlyphInstance* instance) override;

  private:
    DWViewGlyph* m_view;
};

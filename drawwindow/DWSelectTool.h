#pragma once
// DWSelectTool: the drawing window's pointer. Holding a key chooses what a
// click picks (the key mode): 'T' 100, 'M' 101, 'F' 102, 'B' 103 (source
// boxes only), 'I' 104, 'C' 105 (compositor boxes only); any key going up,
// or another key going down, sets 0 (pick anything).

#include "platform/panelkit/SelectGlyphTool.h"

class DWSelectTool : public SelectGlyphTool {
  public:
    explicit DWSelectTool(GlyphToolkit* toolkit);
    ~DWSelectTool() override;

    // The key mode keys are taken while down, any key going up is taken;
    // another key going down is not.
    bool key_operation(const KRVKeyEvent* event, bool down) override;
    // A double click on a glyph that edits inside itself pushes its
    // toolkit; the window then shows that toolkit's tools.
    void do_mouse_down(const KRVMouseEvent* event) override;
    // While a selection is dragged, each dragged node glyph is drawn first
    // as it stood (its dimmed state: the editing glyphs' grey box), then
    // the dragged feedback.
    void draw_self(GraphicCanvasPainter_PBC* painter) override;
};

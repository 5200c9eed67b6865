#pragma once
// DWTranslateEditGlyph: the editing glyph of a plain move node: its body
// drags the position (one step "Move" per drag), nothing in path mode.
// Neither scaled nor turned by the transform tool. Pick type 101.

#include "drawwindow/DWMoveEditGlyph.h"

class DWTranslateNodeEditor;

class DWTranslateEditGlyph : public DWMoveEditGlyph {
  public:
    // Takes ownership of editor.
    DWTranslateEditGlyph(DWTranslateNodeEditor* editor, DWFrameEditor* frame_editor, DWNode* node);
    ~DWTranslateEditGlyph() override;

    unsigned inq_pick_type() const override { return 101; }
    KRVColour inq_selected_colour() const override;
    KRVColour inq_unselected_colour() const override;
};

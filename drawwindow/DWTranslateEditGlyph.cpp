/*
 * Gives DWMoveEditGlyph the two colours for a plain move node. Both are read from the node colour
 * preferences on each call, so the glyph holds no copy that could go stale.
 */
#include "drawwindow/DWTranslateEditGlyph.h"

#include "drawwindow/DWNodeColourPrefs.h"
#include "drawwindow/DWTranslateNodeEditor.h"

DWTranslateEditGlyph::DWTranslateEditGlyph(DWTranslateNodeEditor* editor,
                                           DWFrameEditor* frame_editor, DWNode* node)
    : DWMoveEditGlyph(editor, frame_editor, node, false) {}

DWTranslateEditGlyph::~DWTranslateEditGlyph() = default;

KRVColour DWTranslateEditGlyph::inq_selected_colour() const {
    return inq_dwnode_colour_prefs()->inq_translate_node_selected_colour();
}

KRVColour DWTranslateEditGlyph::inq_unselected_colour() const {
    return inq_dwnode_colour_prefs()->inq_translate_node_colour();
}

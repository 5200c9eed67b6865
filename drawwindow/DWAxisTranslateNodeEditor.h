#pragma once
// DWAxisTranslateNodeEditor: the on-screen editor of the one-axis move
// nodes: east-west (CNodeEWTranslate, x) and north-south
// (CNodeNSTranslate, y). Its glyph (DWAxisTranslateEditGlyph) turns drags
// along the node's axis into the node's one track at the editor's frame:
// live while dragging, one recorded step at release. The step closes as
// "Move" and is closed again as "E/W Move" or "N/S Move"; a second close
// records nothing, so it reads "Move".

#include "drawwindow/DWNodeEditor.h"
#include "platform/krvlib/Vector2.h"

class CNodeTranslate;
class DWAxisTranslateEditGlyph;
class DWNode;
class NumericSubColumn;

class DWAxisTranslateNodeEditor : public DWNodeEditor {
  public:
    // A new editor for node, or null when node is not of the axis's class
    // or has no track (a damaged scene): such a node keeps its default
    // glyph.
    static DWAxisTranslateNodeEditor* make(DWFrameEditor* frame_editor, DWNode* node,
                                           bool east_west);

    DWAxisTranslateNodeEditor(DWFrameEditor* frame_editor, CNodeTranslate* node, bool east_west);
    ~DWAxisTranslateNodeEditor() override;

    const char* class_name() const override { return "DWAxisTranslateNodeEditor"; }

    bool inq_has_glyph() const override { return true; }
    // Made on the first call, then the same glyph; the glyph owns this
    // editor.
    Glyph* inq_glyph() override;

    CNodeTranslate* inq_node() const { return m_node; }
    bool inq_east_west() const { return m_east_west; }
    // The node's translation at frame (the other axis 0).
    Vector2 inq_translation(int frame) const;
    // Writes the axis's component of new_pos from that of old_pos at the
    // editor's frame. Unrecorded, the track just takes the value; recorded,
    // one undo step. A recorded write with no change on the axis puts the
    // old value back unrecorded and leaves no step. Dropped while the
    // editor is active, and for values that are not finite.
    void set_translation(bool record, const Vector2& old_pos, const Vector2& new_pos);

  private:
    NumericSubColumn* track() const;

    CNodeTranslate* m_node;
    bool m_east_west;
    DWAxisTranslateEditGlyph* m_glyph = nullptr;
};

#pragma once
// DWScaleNodeEditor: the on-screen editor of the four scale nodes, by kind:
// 0 CNodeScale (one uniform factor), 1 CNodeXScale, 2 CNodeYScale,
// 3 CNodeXYScale (two factors). Its glyph (DWScaleEditGlyph) turns drags,
// or the transform tool's scaling, into the node's scale tracks at the
// editor's frame: live while dragging, one recorded step at release.
//
// Undo labels: each recorded write closes the step "Scale", then the step
// is closed again with the kind's label ("Scale", " X Scale", "Y Scale");
// a second close records nothing, so the step reads "Scale". The two
// tracks of kind 3 are written in one step closed as "XY Scale".

#include "drawwindow/DWNodeEditor.h"
#include "platform/krvlib/Vector2.h"

class DWNode;
class DWScaleEditGlyph;
class NumericSubColumn;

class DWScaleNodeEditor : public DWNodeEditor {
  public:
    // A new editor of that kind for node, or null when node is not of the
    // kind's class or lacks a scale track (a damaged scene): such a node
    // keeps its default glyph.
    static DWScaleNodeEditor* make(DWFrameEditor* frame_editor, DWNode* node, int kind);

    DWScaleNodeEditor(DWFrameEditor* frame_editor, DWNode* node, int kind);
    ~DWScaleNodeEditor() override;

    const char* class_name() const override { return "DWScaleNodeEditor"; }

    bool inq_has_glyph() const override { return true; }
    // Made on the first call, then the same glyph; the glyph owns this
    // editor.
    Glyph* inq_glyph() override;

    DWNode* inq_node() const { return m_node; }
    int inq_kind() const { return m_kind; }
    // The node's scale as (x, y): (s, s) for kind 0, (s, 1) for kind 1,
    // (1, s) for kind 2.
    Vector2 inq_scale_vector(int frame) const;
    // Writes new_scale from old_scale at the editor's frame: kind 0 takes
    // the larger of new_scale's factors, kind 1 x, kind 2 y, kind 3 both.
    // Unrecorded, the tracks just take the values; recorded, one undo step.
    // A recorded write with no change puts the old values back unrecorded
    // and leaves no step. Dropped while the editor is active, and for
    // values that are not finite.
    void set_scale(bool record, const Vector2& old_scale, const Vector2& new_scale);

  private:
    NumericSubColumn* track(int index) const;
    double value(int index, int frame) const;

    DWNode* m_node;
    int m_kind;
    DWScaleEditGlyph* m_glyph = nullptr;
};

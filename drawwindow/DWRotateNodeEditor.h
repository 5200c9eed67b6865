#pragma once
// DWRotateNodeEditor: the on-screen editor of a rotate node (CNodeRotate).
// Its glyph (DWRotateEditGlyph) turns drags about the node's origin, or
// the transform tool's rotation, into the node's "Angle" track (degrees)
// at the editor's frame: live while dragging, one recorded step "Rotate" at
// release.

#include "drawwindow/DWNodeEditor.h"

class CNodeRotate;
class DWNode;
class DWRotateEditGlyph;

class DWRotateNodeEditor : public DWNodeEditor {
  public:
    // A new editor for node, or null when node is no rotate node or has no
    // angle track (a damaged scene): such a node keeps its default glyph.
    static DWRotateNodeEditor* make(DWFrameEditor* frame_editor, DWNode* node);

    DWRotateNodeEditor(DWFrameEditor* frame_editor, CNodeRotate* node);
    ~DWRotateNodeEditor() override;

    const char* class_name() const override { return "DWRotateNodeEditor"; }

    bool inq_has_glyph() const override { return true; }
    // Made on the first call, then the same glyph; the glyph owns this
    // editor.
    Glyph* inq_glyph() override;

    CNodeRotate* inq_node() const { return m_node; }
    // Radians.
    double inq_node_angle(int frame) const;
    // Writes new_angle (radians, as degrees) at the editor's frame, from
    // old_angle. Unrecorded, the track just takes the value; recorded, one
    // undo step "Rotate" from old_angle. A recorded write with no change
    // puts back old_angle unrecorded and leaves no step. Dropped while the
    // editor is active, and for a value that is not finite.
    void rotate(bool record, double old_angle, double new_angle);

  private:
    CNodeRotate* m_node;
    DWRotateEditGlyph* m_glyph = nullptr;
};

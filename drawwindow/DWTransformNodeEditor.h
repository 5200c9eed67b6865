#pragma once
// DWTransformNodeEditor: the on-screen editor of a transform node
// (CNodeTransform). Its glyph (DWTransformEditGlyph) drags the position
// ("Move"), is turned and scaled with the transform tool ("Rotate",
// "Scale", live while dragging, one step at release) and has a centre
// handle that moves the centre of rotation and scaling ("Move Centre" in
// path mode; outside it "Move", the position following so that the
// picture stays put and the pivot lands where the handle was dropped).
// The motion-path sub-editor watches the position column
// (CNodeTransform::POS_SUBCOL).

#include "drawwindow/DWMoveNodeEditor.h"

class CNodeTransform;

class DWTransformNodeEditor : public DWMoveNodeEditor {
  public:
    // A new editor, or null when node is not exactly a transform node (a
    // subclass may place its picture its own way) or misses a track it
    // edits (a damaged scene): such a node keeps its plain glyph.
    static DWTransformNodeEditor* make(DWFrameEditor* frame_editor, DWNode* node);

    DWTransformNodeEditor(DWFrameEditor* frame_editor, CNodeTransform* node);
    ~DWTransformNodeEditor() override;

    const char* class_name() const override { return "DWTransformNodeEditor"; }

    MoveColumn* inq_move_column() const override;
    bool inq_is_position_label(unsigned long label) const override;

    CNodeTransform* inq_node() const { return m_node; }
    // Translation plus centre at the editor's frame: where the pivot is.
    Vector2 inq_handle_position() const;
    // Radians.
    double inq_angle() const;
    double inq_scale() const;
    // Write "Angle" (given in radians, written in degrees) or "Scale" from
    // old to new at the frame: unrecorded, the track just follows; recorded,
    // one step "Rotate" or "Scale". A recorded write with no change puts the
    // old value back unrecorded and leaves no step. Dropped while active
    // and for values that are not finite.
    void rotate(double old_angle, double new_angle, bool record);
    void scale(double old_scale, double new_scale, bool record);
    // Records the new centre and leaves the undo step open.
    void set_centre(const Vector2& c);
    // The centre handle dropped at h (the glyph's drawing space): see the
    // class comment. A node transform that cannot be inverted (scale 0)
    // moves nothing.
    void move_centre(const Vector2& h);

  protected:
    DWMoveEditGlyph* make_glyph() override;

  private:
    CNodeTransform* m_node;
};

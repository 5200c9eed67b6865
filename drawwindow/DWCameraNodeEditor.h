#pragma once
// DWCameraNodeEditor: the on-screen editor of the camera node
// (CNodeCamera). Its glyph (DWCameraEditGlyph) moves the camera by its
// position handle ("Move") and is turned and scaled with the transform
// tool; rotate and scale record and close their step at once ("Rotate",
// "Scale"). The motion-path sub-editor watches the position column
// (CNodeCamera::POS_SUBCOL).

#include "drawwindow/DWMoveNodeEditor.h"

class CNodeCamera;

class DWCameraNodeEditor : public DWMoveNodeEditor {
  public:
    // A new editor, or null when node is no camera node or misses a track
    // it edits (a damaged scene).
    static DWCameraNodeEditor* make(DWFrameEditor* frame_editor, DWNode* node);

    DWCameraNodeEditor(DWFrameEditor* frame_editor, CNodeCamera* node);
    ~DWCameraNodeEditor() override;

    const char* class_name() const override { return "DWCameraNodeEditor"; }

    MoveColumn* inq_move_column() const override;
    bool inq_is_position_label(unsigned long label) const override;

    CNodeCamera* inq_node() const { return m_node; }
    // Turns the camera by delta radians ("Angle" in degrees), one step
    // "Rotate". Dropped while active, for a delta that is not finite or 0.
    void rotate(double delta);
    // Multiplies "Size" (the camera width) by factor, one step "Scale".
    // Dropped while active, for a factor that is not finite, 0 or 1.
    void scale(double factor);

  protected:
    DWMoveEditGlyph* make_glyph() override;

  private:
    CNodeCamera* m_node;
};

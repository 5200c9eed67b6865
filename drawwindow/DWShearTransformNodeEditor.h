#pragma once
// DWShearTransformNodeEditor: the on-screen editor of a shear-transform
// node (CNodeShearTransform). Its glyph (DWShearTransformGlyph) drags the
// corners of the node's box and hands back the six values that place the
// box on the dragged quadrilateral; this editor writes them. Every value
// passes through single precision on its way into its track. Unrecorded
// writes just change the track (the node follows the drag); recorded ones
// add their events and leave the undo step open until end_change closes
// the whole edit as one step "Shear".

#include "drawwindow/DWNodeEditor.h"
#include "platform/krvlib/Vector2.h"

class CNodeShearTransform;
class DWNode;
class DWShearTransformGlyph;
class NumericSubColumn;

class DWShearTransformNodeEditor : public DWNodeEditor {
  public:
    // A new editor, or null when node is no shear-transform node or misses
    // one of its six tracks (a damaged scene).
    static DWShearTransformNodeEditor* make(DWFrameEditor* frame_editor, DWNode* node);

    DWShearTransformNodeEditor(DWFrameEditor* frame_editor, CNodeShearTransform* node);
    ~DWShearTransformNodeEditor() override;

    const char* class_name() const override { return "DWShearTransformNodeEditor"; }

    bool inq_has_glyph() const override { return true; }
    // Made on the first call, then the same glyph, which owns this editor.
    Glyph* inq_glyph() override;

    CNodeShearTransform* inq_node() const { return m_node; }

    // One track from old to new at the editor's frame; step left open.
    void process_change(NumericSubColumn* s, float old_value, float new_value, bool record);
    // "E/W" and "N/S".
    void set_translation_xy(const Vector2& old_value, const Vector2& new_value, bool record);
    // "Angle": radians in, degrees written.
    void set_rotate_z(float old_angle, float new_angle, bool record);
    // "X Scale" and "Y Scale".
    void set_scale_xy(const Vector2& old_value, const Vector2& new_value, bool record);
    // "Shear": shear factors in, the angle -atan(factor) in degrees written.
    void set_shear(float old_factor, float new_factor, bool record);
    // Closes the edit's undo step as "Shear".
    virtual void end_change();

  private:
    CNodeShearTransform* m_node;
    DWShearTransformGlyph* m_glyph = nullptr;
};

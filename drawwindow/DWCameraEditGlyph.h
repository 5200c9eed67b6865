#pragma once
// DWCameraEditGlyph: the editing glyph of the camera node. It lives in root
// space: it draws with its untransformed box and its body drags nothing.
// The camera moves by its position handle (control point 13 at the
// camera's position), which is never picked in path mode; the transform
// tool turns and scales the camera, each in one step. While dragged it
// shows the camera marks where the camera would go. Pick type 102.

#include "drawwindow/DWMoveEditGlyph.h"

class DWCameraNodeEditor;

class DWCameraEditGlyph : public DWMoveEditGlyph {
  public:
    // Takes ownership of editor.
    DWCameraEditGlyph(DWCameraNodeEditor* editor, DWFrameEditor* frame_editor, DWNode* node);
    ~DWCameraEditGlyph() override;

    unsigned inq_pick_type() const override { return 102; }
    bool inq_scaleable() const override { return true; }
    bool inq_rotateable() const override { return true; }
    Vector2 inq_centre() const override { return inq_handle(); }
    bool inq_tag_will_drag() const override { return false; }
    bool use_transformed() const override { return false; }
    bool inq_apply_local() const override { return true; }
    KRVColour inq_selected_colour() const override;
    KRVColour inq_unselected_colour() const override;

    // The position handle at its squared distance (outside path mode)
    // against the body at half its box distance.
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;
    // The node's box and the camera's rectangle: the marks this glyph draws
    // while dragged are redrawn with it, so none is left behind when the
    // drag ends (the camera's inputs may cover less than its rectangle, or
    // nothing).
    void set_bounds() override;
    void do_draw_self(GraphicCanvasPainter_PBC* painter) override;
    void dw_glyph_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                            KRVDrawState state) override;
    // The camera shows no live feedback and writes nothing while dragged.
    void dw_glyph_will_drag(const Matrix44& m) override;
    void dw_glyph_transform(const Matrix44* m) override;

    DWCameraNodeEditor* inq_editor() const;
    bool inq_centre_picked() const { return m_centre_picked; }

  private:
    bool m_centre_picked = false;
};

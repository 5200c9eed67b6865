#pragma once
// DWTransformEditGlyph: the editing glyph of a transform node. Its body
// drags the position; its centre handle (control point 13 at translation
// plus centre, red while picked) moves the centre of rotation and scaling;
// the transform tool scales and turns it about that handle. The scale and
// angle are those before the current drag; they are re-read on every
// set_bounds. Pick type 100.

#include "drawwindow/DWMoveEditGlyph.h"

class DWTransformNodeEditor;

class DWTransformEditGlyph : public DWMoveEditGlyph {
  public:
    // Takes ownership of editor.
    DWTransformEditGlyph(DWTransformNodeEditor* editor, DWFrameEditor* frame_editor, DWNode* node);
    ~DWTransformEditGlyph() override;

    unsigned inq_pick_type() const override { return 100; }
    bool inq_scaleable() const override { return true; }
    bool inq_rotateable() const override { return true; }
    Vector2 inq_centre() const override { return m_centre_handle; }
    bool inq_tag_will_drag() const override { return !m_centre_picked; }
    int inq_state_last_picked() const override { return m_centre_picked ? 1 : 0; }
    KRVColour inq_selected_colour() const override;
    KRVColour inq_unselected_colour() const override;

    void set_bounds() override;
    // The centre handle at its squared distance against the body at half
    // its box distance: the smaller wins, the handle on a tie.
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;
    void do_unselect() override;
    void do_draw_self(GraphicCanvasPainter_PBC* painter) override;
    void dw_glyph_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                            KRVDrawState state) override;
    void dw_glyph_will_drag(const Matrix44& m) override;
    void dw_glyph_transform(const Matrix44* m) override;

    DWTransformNodeEditor* inq_editor() const;
    const Vector2& inq_centre_handle() const { return m_centre_handle; }
    bool inq_centre_picked() const { return m_centre_picked; }

  protected:
    void start_gesture() override;

  private:
    void read_node();

    Vector2 m_centre_handle{0, 0};
    bool m_centre_picked = false;
    double m_scale = 1;
    double m_live_scale = 2;
    double m_angle = 0;
    double m_live_angle = 1;
};

#pragma once
// DWSrcNodeGlyph: the glyph of an image-source node: its box is the node's
// image area on the frame editor's frame under the node's transform. The
// glyph's own bounds (in its parent's space) are that box, so that drawing
// and redraw requests see where the box really is. A disabled node has no
// box. Picked with no filter key (type 0) or the B key (type 103).

#include "drawwindow/DWNodeGlyph.h"

class DWSrcNodeGlyph : public DWNodeGlyph {
  public:
    DWSrcNodeGlyph(DWFrameEditor* frame_editor, DWNode* node, bool watch);
    ~DWSrcNodeGlyph() override;

    void set_bounds() override;
    void set_dw_bounds() override {}
    BoundingBox inq_dw_bounds() const override;
    BoundingBox inq_dw_bounds_no_transform() const override { return m_image_box; }
    KRVColour inq_selected_colour() const override;
    KRVColour inq_unselected_colour() const override;
    bool inq_has_transform() const override { return true; }
    Matrix44 inq_transform() const override { return m_node_transform; }
    void do_draw_self(GraphicCanvasPainter_PBC* painter) override;
    using DWNodeGlyph::do_draw_self;
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;

  private:
    Matrix44 m_node_transform;
    BoundingBox m_image_box;
};

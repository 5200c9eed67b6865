#pragma once
// DWCompositorGlyph: the glyph of a node that combines other nodes. Its
// children are the glyphs of the nodes feeding it (sub-glyphs, not owned:
// the frame editor owns every glyph of its frame, since one glyph may feed
// several nodes). Its box is the union of its children's boxes under the
// node's transform, or, when a child lies at a depth (magnitude above
// 0.0001) or has planes of its own, a list of planes (DWMPBounds) and no
// box. The box is drawn only for a node with an input channel and more
// than one input connection; only then can the glyph be picked, with no
// filter key (type 0) or the C key (type 105).

#include <memory>
#include <vector>

#include "drawwindow/DWMPBounds.h"
#include "drawwindow/DWNodeGlyph.h"

class DWCompositorGlyph : public DWNodeGlyph {
  public:
    DWCompositorGlyph(DWFrameEditor* frame_editor, DWNode* node, bool watch);
    ~DWCompositorGlyph() override;

    // Adds the glyph as a sub-glyph (not owned) and a child; ignored once
    // remove_children has run.
    virtual void add_child(DWNodeGlyph* child);
    // Forgets the children list (the sub-glyphs stay with their owner).
    virtual void remove_children();

    void set_bounds() override;
    void set_dw_bounds() override;
    BoundingBox inq_dw_bounds() const override { return m_bounds_with_transform; }
    BoundingBox inq_dw_bounds_no_transform() const override { return m_bounds_without_transform; }
    KRVColour inq_selected_colour() const override;
    KRVColour inq_unselected_colour() const override;
    bool inq_has_transform() const override { return true; }
    Matrix44 inq_transform() const override { return m_transform; }
    void do_draw_self(GraphicCanvasPainter_PBC* painter) override;
    using DWNodeGlyph::do_draw_self;
    void do_draw_self_selected(GraphicCanvasPainter_PBC* painter) override;
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;

    // The children, in the order they were added; null after
    // remove_children.
    const std::vector<DWNodeGlyph*>* inq_children() const { return m_children.get(); }
    // The planes; null when the box is a plain union.
    const std::vector<std::unique_ptr<DWMPBounds>>* inq_mp_bounds() const {
        return m_mp_bounds.get();
    }

  private:
    Matrix44 m_transform;
    BoundingBox m_bounds_with_transform;
    BoundingBox m_bounds_without_transform;
    std::unique_ptr<std::vector<DWNodeGlyph*>> m_children;
    std::unique_ptr<std::vector<std::unique_ptr<DWMPBounds>>> m_mp_bounds;
};

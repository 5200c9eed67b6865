#pragma once
// DWScaleEditGlyph: the editing glyph of the scale nodes. It shows the
// node's box in grey (0.8, 0.8, 0.8) and, during a drag, a cyan
// (0, 0.8, 0.8) preview of the untransformed box scaled about the node's
// origin by the scale being dragged.
//
// The new scale is the node's scale before the drag times the transform
// tool's factors while that tool scales the glyph; otherwise both factors
// are multiplied by the ratio of the squared distances of the picked point
// from the node's origin after and before the drag matrix, so a point
// dragged to twice its distance multiplies the scale by 4. A point picked
// at the origin gives no ratio: such a drag writes nothing. The X-scale
// preview keeps y at 1 and the Y-scale preview x. The glyph owns its
// editor.

#include <memory>

#include "drawwindow/DWTransformationGlyph.h"

class DWScaleNodeEditor;

class DWScaleEditGlyph : public DWTransformationGlyph {
  public:
    // Takes ownership of editor.
    DWScaleEditGlyph(DWScaleNodeEditor* editor, DWFrameEditor* frame_editor, DWNode* node);
    ~DWScaleEditGlyph() override;

    bool inq_scaleable() const override { return true; }
    // True for the two-factor kind (CNodeXYScale).
    bool inq_scale_independant() const override;

    void set_bounds() override;
    // Re-reads the node's scale when the range holds the glyph's frame,
    // unless the editor is writing.
    void range_changed(int first, int last) override;
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;
    void dw_glyph_will_drag(const Matrix44& m) override;
    void dw_glyph_transform(const Matrix44* m) override;
    // State KRVDrawDimmed: the box in grey; otherwise the cyan preview.
    void dw_glyph_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                            KRVDrawState state) override;

    DWScaleNodeEditor* inq_editor() const { return m_editor.get(); }
    const Vector2& inq_scale() const { return m_scale; }
    const Vector2& inq_preview() const { return m_preview; }
    const Vector2& inq_anchor() const { return m_anchor; }

  private:
    void read_scale();
    // The scale for drag matrix m; false when the drag gives none.
    bool new_scale(const Matrix44& m, Vector2& scale) const;

    std::unique_ptr<DWScaleNodeEditor> m_editor;
    Vector2 m_scale{1, 1};
    Vector2 m_preview{2, 2};
    Vector2 m_anchor{0, 0};
    // Between the first live write and release the scale before the drag
    // is kept, whatever re-reads the bounds.
    bool m_in_drag = false;
};

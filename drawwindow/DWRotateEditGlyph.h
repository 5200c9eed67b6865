#pragma once
// DWRotateEditGlyph: the editing glyph of a rotate node. It shows the
// node's box in grey (0.8, 0.8, 0.8) and, during a drag, a cyan
// (0, 0.8, 0.8) preview of the untransformed box turned about the node's
// origin by the angle being dragged.
//
// The new angle is the node's angle before the drag plus the transform
// tool's rotation while that tool rotates the glyph, else the angle the
// picked point sweeps about the node's origin under the drag matrix. A
// point picked at the origin sweeps no angle: such a drag writes nothing.
// The glyph owns its editor.

#include <memory>

#include "drawwindow/DWTransformationGlyph.h"

class DWRotateNodeEditor;

class DWRotateEditGlyph : public DWTransformationGlyph {
  public:
    // Takes ownership of editor.
    DWRotateEditGlyph(DWRotateNodeEditor* editor, DWFrameEditor* frame_editor, DWNode* node);
    ~DWRotateEditGlyph() override;

    bool inq_rotateable() const override { return true; }

    // Re-reads the node's angle when the range holds the glyph's frame,
    // unless the editor is writing.
    void range_changed(int first, int last) override;
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;
    void dw_glyph_will_drag(const Matrix44& m) override;
    void dw_glyph_transform(const Matrix44* m) override;
    // State KRVDrawDimmed: the box in grey; otherwise the cyan preview.
    void dw_glyph_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                            KRVDrawState state) override;

    DWRotateNodeEditor* inq_editor() const { return m_editor.get(); }
    // Radians: the node's angle before the drag, and the angle dragged to.
    double inq_angle() const { return m_angle; }
    double inq_preview_angle() const { return m_preview_angle; }
    const Vector2& inq_anchor() const { return m_anchor; }

  private:
    // The angle for drag matrix m; false when the drag gives none.
    bool new_angle(const Matrix44& m, double& angle) const;

    std::unique_ptr<DWRotateNodeEditor> m_editor;
    Vector2 m_anchor{0, 0};
    double m_angle = 0;
    double m_preview_angle = 0;
};

#pragma once
// DWTransformationGlyph: the base of the node editors' editing glyphs that
// the transform tool (DWTransformTool) scales or rotates. The tool tells
// the glyph what it is doing (transform type 1 scaling, 2 rotating, any
// other value moving) and its current scale or angle; the glyph's drag
// turns them into the node's new values. Its glyph kind is 101 and its tag
// drags with it.
//
// What a subclass can be: inq_scaleable and inq_rotateable say which tool
// may take it (neither here), inq_scale_independant whether it scales x and
// y apart, inq_centre the point the tool works about, in the glyph's
// drawing space ((0, 0) here).

#include "drawwindow/DWCompositorGlyph.h"
#include "platform/krvlib/Vector2.h"

class Matrix44;

class DWTransformationGlyph : public DWCompositorGlyph {
  public:
    DWTransformationGlyph(DWFrameEditor* frame_editor, DWNode* node, bool watch);
    ~DWTransformationGlyph() override;

    virtual bool inq_scaleable() const { return false; }
    virtual bool inq_rotateable() const { return false; }
    virtual bool inq_scale_independant() const { return false; }
    virtual Vector2 inq_centre() const { return Vector2(0, 0); }

    int inq_DG_type() const override { return 101; }
    bool inq_tag_will_drag() const override { return true; }

    int inq_transform_type() const { return m_transform_type; }
    void set_transform_type(int type) { m_transform_type = type; }
    const Vector2& inq_transform_scale() const { return m_transform_scale; }
    void set_transform_scale(const Vector2& scale) { m_transform_scale = scale; }
    // Radians.
    double inq_transform_rotate() const { return m_transform_rotate; }
    void set_transform_rotate(double angle) { m_transform_rotate = angle; }

  protected:
    // The transform tool's feedback, for a glyph that draws and has
    // bounds: in the dimmed pass its bounds as the grey box; otherwise its
    // unmoved bounds under preview as the cyan outline.
    void draw_transform_feedback(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                 const Matrix44& preview);

  private:
    int m_transform_type = 0;
    Vector2 m_transform_scale{0, 0};
    double m_transform_rotate = 0;
};

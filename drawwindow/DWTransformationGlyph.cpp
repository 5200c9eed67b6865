#include "drawwindow/DWTransformationGlyph.h"

#include "platform/krvlib/Matrix44.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

DWTransformationGlyph::DWTransformationGlyph(DWFrameEditor* frame_editor, DWNode* node, bool watch)
    : DWCompositorGlyph(frame_editor, node, watch) {}

DWTransformationGlyph::~DWTransformationGlyph() = default;

void DWTransformationGlyph::draw_transform_feedback(GraphicCanvasPainter_PBC* painter,
                                                    KRVDrawState state, const Matrix44& preview) {
    if (painter == nullptr || !inq_should_draw() || inq_dw_bounds().is_empty()) {
        return;
    }
    if (state == KRVDrawDimmed) {
        stroke_rect(painter, inq_dw_bounds().inq_rectangle(), KRVColour(0.8, 0.8, 0.8));
        return;
    }
    const BoundingBox box = inq_dw_bounds_no_transform();
    if (box.is_empty()) {
        return;
    }
    // The corners one by one: a turned box is no longer a rectangle.
    const Vector2 lo = box.inq_min();
    const Vector2 hi = box.inq_max();
    painter->setcolour(KRVColour(0, 0.8, 0.8));
    painter->newpath();
    painter->moveto(preview * Vector2(lo.x, lo.y));
    painter->lineto(preview * Vector2(hi.x, lo.y));
    painter->lineto(preview * Vector2(hi.x, hi.y));
    painter->lineto(preview * Vector2(lo.x, hi.y));
    painter->lineto(preview * Vector2(lo.x, lo.y));
    painter->stroke();
}

/*
 * Builds on DWCompositorGlyph and supplies the outline drawing its subclasses share; the draw
 * state picks one of two outlines, and the early returns keep a missing painter or empty bounds
 * from reaching either.
 */
#include "drawwindow/DWTransformationGlyph.h"

#include "platform/krvlib/Matrix44.h"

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
    // This box is fetched apart from the bounds tested above, so it needs its own test for being
    // empty.
    const BoundingBox box = inq_dw_bounds_no_transform();
    if (box.is_empty()) {
        return;
    }
    stroke_box(painter, box, preview, KRVColour(0, 0.8, 0.8));
}

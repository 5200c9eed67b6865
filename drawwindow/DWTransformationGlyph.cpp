#include "drawwindow/DWTransformationGlyph.h"

DWTransformationGlyph::DWTransformationGlyph(DWFrameEditor* frame_editor, DWNode* node, bool watch)
    : DWCompositorGlyph(frame_editor, node, watch) {}

DWTransformationGlyph::~DWTransformationGlyph() = default;

/*
 * Tells the path editor when a real segment changes; a replica gets its own cargo, reporting to
 * the same editor.
 */
#include "drawwindow/DWPathSegmentCargo.h"

#include "drawwindow/DWPathSubNodeEditor.h"

void DWPathSegmentCargo::segment_changed(SetSquidge* segment) {
    m_editor->real_segment_changed(segment);
}

SquidgeCargo* DWPathSegmentCargo::replicate(SetSquidge*) {
    return new DWPathSegmentCargo(m_editor);
}

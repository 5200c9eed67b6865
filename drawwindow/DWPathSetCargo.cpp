/*
 * Hands segments that join or leave the real path to the path editor, which does the mirroring; a
 * replica reports to the same editor.
 */
#include "drawwindow/DWPathSetCargo.h"

#include "drawwindow/DWPathSubNodeEditor.h"

void DWPathSetCargo::segment_added(SetSquidge* segment) {
    m_editor->real_segment_added(segment);
}

void DWPathSetCargo::segment_removed(SetSquidge* segment) {
    m_editor->real_segment_removed(segment);
}

SetCargo* DWPathSetCargo::replicate(SquidgeSet*) {
    return new DWPathSetCargo(m_editor);
}

#include "drawwindow/DWEditSegmentCargo.h"

#include "drawwindow/DWPathSubNodeEditor.h"

void DWEditSegmentCargo::segment_changed(SetSquidge* segment) {
    m_editor->copy_segment_changed(segment);
}

void DWEditSegmentCargo::segment_removed(SetSquidge* segment) {
    // The toolkit deletes the segment itself; nothing else would delete
    // this cargo once its segment has gone.
    DWPathSubNodeEditor* editor = m_editor;
    delete this;
    editor->copy_segment_removed(segment);
}

void DWEditSegmentCargo::segment_selected(SetSquidge*) {
    m_editor->copy_segment_selected();
}

void DWEditSegmentCargo::segment_unselected(SetSquidge*) {
    m_editor->copy_segment_selected();
}

SquidgeCargo* DWEditSegmentCargo::replicate(SetSquidge*) {
    return new DWEditSegmentCargo(m_editor);
}

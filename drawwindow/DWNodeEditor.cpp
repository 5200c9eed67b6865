/*
 * Supplies the defaults of a node editor that has no glyph of its own, and reaches the camera
 * glyph and the scene editor through the frame editor.
 */
#include "drawwindow/DWNodeEditor.h"

#include "drawwindow/DWFrameEditor.h"
#include "drawwindow/DWSceneEditor.h"

DWNodeEditor::DWNodeEditor(DWFrameEditor* frame_editor) : DWSubNodeEditor(frame_editor, nullptr) {}

DWNodeEditor::~DWNodeEditor() = default;

bool DWNodeEditor::inq_has_glyph() const {
    return false;
}

Glyph* DWNodeEditor::inq_glyph() {
    return nullptr;
}

void DWNodeEditor::update_glyph(int) {}

DWCameraGlyph* DWNodeEditor::inq_camera_glyph() const {
    return inq_frame_editor() != nullptr ? inq_frame_editor()->inq_dw_camera_glyph() : nullptr;
}

// Either link of the chain may be null, and the request is then dropped.
void DWNodeEditor::set_view_node_to_glyph(GlyphInstance* instance) {
    DWSceneEditor* editor =
        inq_frame_editor() != nullptr ? inq_frame_editor()->inq_scene_editor() : nullptr;
    if (editor != nullptr) {
        editor->set_view_node_to_glyph(instance);
    }
}

// Without a scene editor no node counts as a light-box node.
bool DWNodeEditor::inq_is_light_box_node(unsigned node_id) const {
    DWSceneEditor* editor =
        inq_frame_editor() != nullptr ? inq_frame_editor()->inq_scene_editor() : nullptr;
    return editor != nullptr && editor->inq_is_light_box_node(node_id);
}

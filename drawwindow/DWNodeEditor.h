#pragma once
// DWNodeEditor: the on-screen editor of one node in one frame editor. A
// registered editor kind (DWUIFactory) may supply the node's editing glyph
// and turns the glyph's drags into changes of the node's tracks: live
// (unrecorded) while the mouse moves, once more recorded at release, from
// the value before the drag, so one undo step restores it.
//
// Ownership: an editor that answers a glyph from inq_glyph belongs to that
// glyph from then on (the glyph deletes it); every inq_glyph call answers
// that same glyph. The frame editor keeps, and deletes, an editor that
// answers no glyph. This base supplies no glyph.

#include "drawwindow/DWSubNodeEditor.h"

class DWCameraGlyph;
class Glyph;
class GlyphInstance;

class DWNodeEditor : public DWSubNodeEditor {
  public:
    explicit DWNodeEditor(DWFrameEditor* frame_editor);
    ~DWNodeEditor() override;

    const char* class_name() const override { return "DWNodeEditor"; }

    virtual void install() {}
    virtual void uninstall() {}
    // Whether the editor supplies the node's glyph (inq_glyph). False.
    virtual bool inq_has_glyph() const;
    // The node's glyph (see the ownership note above); null here.
    virtual Glyph* inq_glyph();
    // Tells the glyph what changed: 1 the node's tracks changed at the
    // frame, 2 a path segment was (un)selected, 3 the edited path changed
    // shape, 5 after and 6 before segments were added or removed. Other
    // codes, and any code before the glyph exists, do nothing; nothing in
    // this base.
    virtual void update_glyph(int code);

    // The frame editor's camera glyph; null without a frame editor.
    DWCameraGlyph* inq_camera_glyph() const;
    // Forwards to the scene editor (nothing without one).
    void set_view_node_to_glyph(GlyphInstance* instance);
    bool inq_is_light_box_node(unsigned node_id) const;
};

#pragma once
// DWSubNodeEditor: the part of an on-screen node editor that writes values
// into the node's exposure-sheet tracks. A node editor (DWNodeEditor) is
// itself one; a node editor may own further sub-editors.
//
// Activity: an editor is active while it writes. Its own writes make the
// sheet tell the editor's watchers, and an active editor ignores that echo
// (the glyph already shows the value being written). An editing call that
// reaches an active editor is dropped. Making a sub-editor active makes its
// node editor active too.

#include "platform/krvlib/KRVObject.h"

class DWFrameEditor;
class DWNodeEditor;

class DWSubNodeEditor : public KRVObject {
  public:
    // node_editor is the node editor owning this sub-editor, or null for a
    // node editor itself. Neither pointer is owned.
    DWSubNodeEditor(DWFrameEditor* frame_editor, DWNodeEditor* node_editor);
    DWSubNodeEditor(const DWSubNodeEditor&) = delete;
    DWSubNodeEditor& operator=(const DWSubNodeEditor&) = delete;
    ~DWSubNodeEditor() override;

    const char* class_name() const override { return "DWSubNodeEditor"; }

    // The node's tracks changed at the editor's frame; nothing here.
    virtual void update_from_xsheet() {}
    // The glyph changed; nothing here.
    virtual void update_from_glyph() {}
    // Makes the editor (and its node editor) active. Answers true, changing
    // nothing, when it already was: the caller must then stop.
    virtual bool set_active();
    // Ends the active state (of the node editor too); nothing when not
    // active.
    virtual void clear_active();

    DWFrameEditor* inq_frame_editor() const { return m_frame_editor; }
    DWNodeEditor* inq_node_editor() const { return m_node_editor; }
    bool is_active() const { return m_active; }
    // The frame the editor writes at: its frame editor's frame (1 without
    // a frame editor).
    int inq_frameno() const;

  private:
    DWFrameEditor* m_frame_editor;
    DWNodeEditor* m_node_editor;
    bool m_active = false;
};

#pragma once
// DWNodeEditor: the on-screen editor of one node in one frame editor. A
// registered editor kind (DWUIFactory) may supply the node's glyph; the
// frame editor owns the editor and deletes the glyph itself, so an editor
// never deletes the glyph it handed out. This base supplies no glyph.

#include "platform/krvlib/KRVObject.h"

class DWFrameEditor;
class Glyph;

class DWNodeEditor : public KRVObject {
  public:
    explicit DWNodeEditor(DWFrameEditor* frame_editor);
    DWNodeEditor(const DWNodeEditor&) = delete;
    DWNodeEditor& operator=(const DWNodeEditor&) = delete;
    ~DWNodeEditor() override;

    const char* class_name() const override { return "DWNodeEditor"; }

    virtual void install() {}
    virtual void uninstall() {}
    // Whether the editor supplies the node's glyph (inq_glyph). False.
    virtual bool inq_has_glyph() const;
    // The node's glyph; null here.
    virtual Glyph* inq_glyph();
    virtual void update_glyph(int code);

    DWFrameEditor* inq_frame_editor() const { return m_frame_editor; }

  private:
    DWFrameEditor* m_frame_editor;
};

#pragma once
// DWFrameEditor: the glyphs of one frame of the scene as the drawing window
// shows them: one glyph per node of the graph's root and its descendents,
// arranged like the graph (the output node's glyph at the top, each node's
// inputs as its children), plus the camera glyph under the root glyph.
// A node's glyph comes from its editor (DWUIFactory) when the editor has
// one, else it is a DWSrcNodeGlyph for an image source and a
// DWCompositorGlyph for anything else.
//
// A light-box frame editor draws its frame faded towards white by its
// value and is never picked.
//
// The frame editor owns every glyph of its frame; it builds them at
// construction and deletes them with itself. A node editor that supplies
// its node's glyph belongs to that glyph; the frame editor keeps, and
// deletes, every other node editor the factory made for it.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/panelkit/Glyph.h"

class CNode;
class CNodeInstance;
class DWCameraGlyph;
class DWNodeEditor;
class DWNodeGlyph;
class DWSceneEditor;
class GlyphInstance;

class DWFrameEditor : public KRVObject {
  public:
    // A normal frame editor; its root glyph goes into the scene editor's
    // view glyph.
    DWFrameEditor(DWSceneEditor* editor, int frame);
    // A light-box frame editor with that fade value.
    DWFrameEditor(DWSceneEditor* editor, int frame, float value);
    DWFrameEditor(const DWFrameEditor&) = delete;
    DWFrameEditor& operator=(const DWFrameEditor&) = delete;
    ~DWFrameEditor() override;

    const char* class_name() const override { return "DWFrameEditor"; }

    DWSceneEditor* inq_scene_editor() const { return m_scene_editor; }
    // The root node's glyph; null when the graph has no root.
    DWNodeGlyph* inq_root_glyph() const { return m_root_glyph; }
    const Glyph* inq_camera_glyph() const;
    DWCameraGlyph* inq_dw_camera_glyph() const { return m_camera_glyph; }
    int inq_frame_no() const { return m_frame; }
    bool inq_light_box_mode() const { return m_light_box_mode; }
    float inq_light_box_value() const { return m_light_box_value; }
    // Every glyph of the frame; the camera glyph first.
    const GlyphPtrEDList& inq_glyph_list() const { return m_glyphs; }

    // The node's glyph in this frame, or null.
    Glyph* lookup_node(CNode* node) const;
    // Moves every glyph to the frame without rebuilding the tree.
    void change_to_frame(int frame);
    // The scene camera's rectangle changed: the marks take it, and the
    // bounds of every glyph of the frame are settled again (the camera
    // node's glyph covers the marks).
    void camera_changed();
    void set_light_box(float value);
    // In light-box mode g becomes 1 - (1 - g) x value; otherwise unchanged.
    void fade_gray(float& g) const;
    // In light-box mode each of red, green and blue becomes
    // 1 - value x (1 - channel) (alpha untouched); otherwise unchanged.
    void fade_colour(KRVColour& c) const;
    // Selects, in the drawing window, the first node glyph below the
    // instance (depth first) whose node is selected in the graph.
    void select_glyph_for_first_selected_cnode(GlyphInstance* instance);
    // Nothing: the frame editor keeps no view-node state of its own.
    void view_node_changed(const CNodeInstance*) {}

  private:
    void build_glyph_hierarchy();
    void delete_glyph_hierarchy();

    DWSceneEditor* m_scene_editor;
    DWNodeGlyph* m_root_glyph = nullptr;
    DWCameraGlyph* m_camera_glyph = nullptr;
    std::unordered_map<CNode*, Glyph*> m_node_table;
    int m_frame;
    GlyphPtrEDList m_glyphs;
    std::vector<std::unique_ptr<DWNodeEditor>> m_editors;
    bool m_light_box_mode = false;
    float m_light_box_value = 0;
};

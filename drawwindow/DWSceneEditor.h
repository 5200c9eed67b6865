#pragma once
// DWSceneEditor: what the drawing window shows of one scene at one frame,
// and the hub every other piece of the drawing window talks to. It owns the
// frame editor of the current frame (and, with the light box on, one faded
// frame editor per light-box frame), the view glyph through which the frame
// is seen, the render glyph, the field-chart glyph, the watchers that tie
// it to the scene, and a 0.25 s timer that polls the render.
//
// Change notifications only raise flags; the work happens in update()
// (run by the canvas) and timed_update() (run by the timer).
//
// Node instances: a glyph instance of a node glyph runs camera glyph,
// content group, view glyph, root glyph, node glyphs. The node instance
// made from it starts at the root glyph's node and names the node of each
// following glyph, so it identifies the same node in any frame; after a
// rebuild the view node, the field-chart node and the selected node are
// found again through it, and dropped when they are gone.
//
// Destroying the editor tells every view watcher (editor_closing) and
// detaches it first, so a watcher never keeps a pointer to a freed editor.

#include <functional>
#include <memory>
#include <vector>

#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Matrix44.h"

class CNode;
class CNodeInstance;
class CameraGlyph;
class DWCameraGlyphWatcher;
class DWCameraWatcher;
class DWCompositorGlyph;
class DWFieldChartGlyph;
class DWFieldChartWatcher;
class DWFrameEditor;
class DWGraphSelectionWatcher;
class DWGraphWatcher;
class DWNode;
class DWRenderGlyph;
class DWViewGlyph;
class GlyphInstance;
class KRVScene;
class KeyCell;
class OrvaneRenderModes;
class SlotList;
class TimedEvent;
class ViewChangedWatcher;

enum DW_SHOW_BOXES { DW_SHOW_ALL_BOXES = 0, DW_SHOW_SELECTED_BOXES = 1, DW_SHOW_NO_BOXES = 2 };
enum DW_SHOW_TAGS { DW_SHOW_ALL_TAGS = 0, DW_SHOW_SELECTED_TAGS = 1, DW_SHOW_NO_TAGS = 2 };

class DWSceneEditor {
  public:
    // Builds everything for the scene at the frame under the camera glyph's
    // content group and opens the view (from the fielding node under the
    // root when there is one, "R").
    DWSceneEditor(KRVScene* scene, CameraGlyph* camera, int frame);
    DWSceneEditor(const DWSceneEditor&) = delete;
    DWSceneEditor& operator=(const DWSceneEditor&) = delete;
    ~DWSceneEditor();

    // --- Construction and frame ---
    KRVScene* inq_scene() const { return m_scene; }
    CameraGlyph* inq_camera() const { return m_camera; }
    DWFrameEditor* inq_current_frame_editor() const { return m_frame_editor.get(); }
    const std::vector<std::unique_ptr<DWFrameEditor>>& inq_light_box_frame_editors() const {
        return m_lb_frame_editors;
    }
    DWViewGlyph* inq_view_glyph() const { return m_view_glyph.get(); }
    DWRenderGlyph* inq_render_glyph() const { return m_render_glyph.get(); }
    DWFieldChartGlyph* inq_field_chart_glyph() const { return m_field_chart_glyph.get(); }
    TimedEvent* inq_timer() const { return m_timer.get(); }
    // Stores the frame that update() moves to.
    void set_frame_no(int frame);
    int inq_real_frameno() const { return m_real_frame; }
    // The current frame editor's frame; -1 (inq_frameno) or 1 (inq_frame_no)
    // without one.
    int inq_frameno() const;
    int inq_frame_no() const;
    // Moves to the stored frame (the argument is not used).
    void change_to_frame(int frame);
    // The scene's light-box frames; null without a user-interface scene.
    SlotList* inq_slot_list() const;

    // --- Change notifications (flags; see update) ---
    void graph_connections_changed();
    // Nodes were switched off or on for viewing: the frame renders again,
    // and at the next update every glyph's box is settled again at its
    // frame (a node off draws no box and moves nothing below it).
    void nodes_enabled_changed();
    void channel_selection_changed();
    void swatch_frames_changed();
    void graph_selection_changed();
    // True while the window takes its glyph selection from the scene
    // graph's: its node glyphs then leave the graph's selection alone.
    bool inq_following_graph() const { return m_following_graph; }
    void camera_aspect_ratio_changed();
    void field_chart_changed();
    void view_interactive_changed();
    void view_changed(bool from_camera);
    void set_force_interactive(bool on);
    void set_force_interactive(bool on, unsigned label);
    bool inq_force_interactive() const { return m_force_interactive; }

    // --- Display settings ---
    int inq_show_boxes() const { return m_show_boxes; }
    int inq_show_tags() const { return m_show_tags; }
    void set_show_boxes(DW_SHOW_BOXES mode);
    void set_show_tags(DW_SHOW_TAGS mode);
    // 0 RGBA, 1 Alpha, 2 Line Test, 3 Value; the render parameters' colour
    // flag is off for Line Test only.
    void set_render_mode(int mode);
    int inq_render_mode() const { return m_render_mode; }
    bool inq_is_line_test() const { return m_line_test; }
    OrvaneRenderModes* inq_render_params() const { return m_render_params.get(); }
    // Copies the parameters (the colour flag follows the render mode) and
    // stores quality_index in the render preferences, saving them only when
    // it differs from the stored value.
    void set_render_params(const OrvaneRenderModes& params, int quality_index);
    void set_restricted_render(bool on);
    // The "View Selected" setting and selected channels both.
    bool inq_restricted_render() const;
    void set_field_chart_style();
    // Keeps the title and passes it to the window's title sink (the drawing
    // window sets one; none without a window).
    void set_window_title(const KRVString& title);
    const KRVString& inq_window_title() const { return m_window_title; }
    void set_title_sink(std::function<void(const KRVString&)> sink) {
        m_title_sink = std::move(sink);
    }
    // Why the last finished render could not draw everything (empty when it
    // could), in full, to the window's message line through this sink: the
    // title may be too narrow to show it whole.
    void set_render_problem(const KRVString& problem);
    void set_problem_sink(std::function<void(const KRVString&)> sink) {
        m_problem_sink = std::move(sink);
    }
    // The view node's name goes to the window's bar through this sink.
    void set_view_name_sink(std::function<void(const KRVString&)> sink) {
        m_view_name_sink = std::move(sink);
    }
    const KRVRectangle& inq_canvas_view() const { return m_canvas_view; }
    void set_canvas_view(const KRVRectangle& rect) { m_canvas_view = rect; }
    bool inq_show_crosshair() const { return m_show_crosshair; }
    void set_show_crosshair(bool on) { m_show_crosshair = on; }
    bool inq_show_action_safe() const { return m_show_action_safe; }
    void set_show_action_safe(bool on) { m_show_action_safe = on; }
    bool inq_show_title_safe() const { return m_show_title_safe; }
    void set_show_title_safe(bool on) { m_show_title_safe = on; }

    // --- View, field chart, light box (the window's buttons) ---
    // "W": zooms to the world bounds enlarged 1.1 times (unless the user
    // stopped the calculation or the area is thinner than 0.1).
    void set_world_view_button_pressed();
    // "C" (false) and "R" (true): see the class comment.
    void set_camera_view_button_pressed(bool from_fielding_node);
    // "N": the one selected node glyph becomes the view node; otherwise an
    // alert and nothing changes.
    void set_view_node_button_pressed();
    // "FC": shows the field chart from the selected node glyph, or hides it
    // when it is already shown from that node.
    void show_fc_button_pressed();
    // "L": switches the light box on for the nodes selected in the scene
    // graph, or off.
    void light_box_button_pressed();
    void clear_view_node();
    void set_view_node_to_glyph(GlyphInstance* instance);
    // Empty without a frame editor; "Output" when the view has no node name.
    KRVString inq_view_node_name() const;
    bool inq_is_light_box_node(unsigned label) const;
    bool inq_have_camera_as_light_box_node() const { return m_camera_as_lb_node; }
    bool inq_is_light_box_mode() const { return m_light_box_mode == 1; }
    const std::vector<unsigned>& inq_light_box_nodes() const { return m_lb_nodes; }
    const std::vector<unsigned>& inq_lb_enabled_src_nodes() const { return m_lb_enabled; }
    int inq_no_lb_enabled_src_nodes() const { return static_cast<int>(m_lb_enabled.size()); }
    const std::vector<unsigned>& inq_lb_disabled_src_nodes() const { return m_lb_disabled; }
    int inq_no_lb_disabled_src_nodes() const { return static_cast<int>(m_lb_disabled.size()); }
    int inq_interactive_node() const { return m_interactive_node; }
    // The view node's and field-chart node's instances (null when none).
    const CNodeInstance* inq_view_node_instance() const { return m_view_node.get(); }
    const CNodeInstance* inq_field_chart_node_instance() const { return m_fc_node.get(); }

    // --- Selection ---
    void register_selected_node(GlyphInstance* instance);
    void register_active_toolkit(GlyphInstance* instance, KeyCell* cell);
    void clear_active_toolkit();
    // Whether a node glyph's own toolkit is being used, and the key cell it
    // edits (null for none; only meaningful while the toolkit is active).
    bool inq_sub_node_active() const { return m_sub_node_active; }
    KeyCell* inq_active_key_cell() const { return m_sub_node_active ? m_active_key_cell : nullptr; }
    void make_selection_from_DAG();
    void restore_selection(bool keep_unselected);
    bool inq_is_restricted_light_box() const { return m_restricted_light_box; }
    bool inq_is_restricted_fielding() const { return m_restricted_fielding; }
    DWNode* inq_dw_selected_node() const { return m_selected_node; }

    // --- Transforms (the view glyph's) ---
    Matrix44 inq_root_to_view_transform() const;
    Matrix44 inq_root_to_view_transform(int frame) const;
    Matrix44 inq_root_to_render_transform(int frame) const;
    Matrix44 inq_render_to_view_transform(int frame) const;
    CNode* inq_render_node() const;
    bool inq_view_affine() const;
    Matrix44 find_scene_to_camera_transform(int frame) const;
    Matrix44 find_scene_to_canvas_view_transform(int frame) const;

    // --- View watchers (not owned) ---
    void add_view_watcher(ViewChangedWatcher* watcher);
    void remove_view_watcher(ViewChangedWatcher* watcher);
    int inq_view_watcher_count() const { return static_cast<int>(m_view_watchers.size()); }

    // --- Periodic work ---
    // Applies the collected changes. A pending rebuild comes before the
    // scene graph's selection is followed (see the source).
    void update();
    // A graph or light-box change waits for update(): until then the glyphs
    // may name nodes that have left the graph.
    bool inq_rebuild_pending() const { return m_graph_changed || m_frames_changed; }
    void timed_update();
    void cmd_edit_node() {}
    void cmd_unedit_node() {}
    void cmd_unedit_all_nodes() {}

    // The node instance of a full glyph instance (camera, content, view
    // glyph, root glyph, ...); null when the instance is shorter or its
    // glyphs are not node glyphs.
    static std::unique_ptr<CNodeInstance> make_node_instance(const GlyphInstance& instance);
    // The glyph instance of a node instance in the current frame editor;
    // null when a node has no glyph or is not a child of the previous one.
    std::unique_ptr<GlyphInstance> find_glyph_instance(const CNodeInstance& instance) const;

  private:
    void init_watchers();
    void build_dw_frames();
    void update_view_node();
    void set_view_node_name();
    void set_view_to_prev();
    void set_field_chart_to_prev();
    void update_selection();
    void compute_lb_restriction();
    void clear_selection_facts();
    void set_selection_facts(const GlyphInstance& instance);
    // The drawing window's selection, falling back to the glyph of the
    // first node selected in the scene graph.
    std::vector<GlyphInstance*> take_selection();
    // The instance of the fielding node under the root glyph when the root
    // glyph has exactly two children, the camera glyph and that node's
    // glyph; null otherwise.
    std::unique_ptr<GlyphInstance> fielding_instance() const;
    std::unique_ptr<GlyphInstance> root_instance() const;
    // The graph's nodes selected in the scene-graph window, in graph order.
    std::vector<CNode*> graph_selected_nodes() const;
    void store_light_box_nodes(const std::vector<CNode*>& nodes);
    void zoom_to(const KRVRectangle& rect, bool clear_stack);
    void request_camera_redraw();

    KRVScene* m_scene;
    CameraGlyph* m_camera;
    std::unique_ptr<DWCameraGlyphWatcher> m_camera_glyph_watcher;
    std::unique_ptr<DWFrameEditor> m_frame_editor;
    std::vector<std::unique_ptr<DWFrameEditor>> m_lb_frame_editors;
    int m_real_frame;
    std::unique_ptr<DWViewGlyph> m_view_glyph;
    std::unique_ptr<CNodeInstance> m_view_node;
    std::unique_ptr<DWFieldChartGlyph> m_field_chart_glyph;
    std::unique_ptr<CNodeInstance> m_fc_node;
    std::unique_ptr<DWRenderGlyph> m_render_glyph;
    std::unique_ptr<TimedEvent> m_timer;
    std::unique_ptr<CNodeInstance> m_selected_instance;
    bool m_sub_node_active = false;
    KeyCell* m_active_key_cell = nullptr;
    bool m_restricted_render = false;
    int m_render_mode = 0;
    bool m_line_test = false;
    int m_show_boxes = 0;
    int m_show_tags = 0;
    KRVRectangle m_canvas_view;
    int m_light_box_mode = 0;
    bool m_restricted_light_box = false;
    bool m_restricted_fielding = false;
    DWNode* m_selected_node = nullptr;
    bool m_frames_changed = false;
    bool m_needs_render = false;
    // A change seen during a drag that drew no interactive image: it is
    // rendered once the drag ends.
    bool m_render_after_drag = false;
    bool m_keep_previous_image = false;
    bool m_interactive_changed = false;
    bool m_frame_changed = false;
    bool m_graph_changed = false;
    bool m_enabled_changed = false;
    bool m_force_interactive = false;
    std::vector<unsigned> m_lb_nodes;
    bool m_camera_as_lb_node = false;
    std::vector<unsigned> m_lb_enabled;
    std::vector<unsigned> m_lb_disabled;
    int m_interactive_node = -1;
    std::vector<ViewChangedWatcher*> m_view_watchers;
    std::unique_ptr<OrvaneRenderModes> m_render_params;
    bool m_show_crosshair = true;
    KRVString m_window_title;
    std::function<void(const KRVString&)> m_title_sink;
    std::function<void(const KRVString&)> m_view_name_sink;
    std::function<void(const KRVString&)> m_problem_sink;
    bool m_show_action_safe = false;
    bool m_show_title_safe = false;
    std::unique_ptr<DWGraphWatcher> m_graph_watcher;
    std::unique_ptr<DWCameraWatcher> m_camera_watcher;
    std::unique_ptr<DWFieldChartWatcher> m_field_chart_watcher;
    std::unique_ptr<DWGraphSelectionWatcher> m_graph_selection_watcher;
    bool m_graph_selection_changed = false;
    bool m_following_graph = false;
};

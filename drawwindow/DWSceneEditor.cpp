/*
 * Keeps the glyph tree of a drawing window in step with a scene's node graph, frame, light box and
 * selection, and drives the render shown in it. Most notifications only set flags; update() acts
 * on them in a fixed order, rebuilding the frame editors if needed and then restarting or polling
 * the render. A rebuild frees the node glyphs, so the view node, the field chart node and the
 * selected node are also stored as CNodeInstance paths. After a rebuild each path is matched
 * against the new glyphs, and the view or chart falls back to its default when no match is found.
 */
#include "drawwindow/DWSceneEditor.h"

#include <algorithm>

#include "app/OrvaneRenderPrefs.h"
#include "app/UIKRVScene.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/CNodeInstance.h"
#include "compositor/core/CNodeInstanceEntry.h"
#include "compositor/core/OrvaneRenderModes.h"
#include "compositor/ui/DisplayCNode.h"
#include "coversheet/KRVCamera.h"
#include "coversheet/KRVFieldChart.h"
#include "drawwindow/DWCameraGlyph.h"
#include "drawwindow/DWCameraGlyphWatcher.h"
#include "drawwindow/DWCameraWatcher.h"
#include "drawwindow/DWCanvas.h"
#include "drawwindow/DWFieldChartGlyph.h"
#include "drawwindow/DWFieldChartWatcher.h"
#include "drawwindow/DWFrameEditor.h"
#include "drawwindow/DWGraphSelectionWatcher.h"
#include "drawwindow/DWGraphWatcher.h"
#include "drawwindow/DWNodeGlyph.h"
#include "drawwindow/DWRenderGlyph.h"
#include "drawwindow/DWViewGlyph.h"
#include "drawwindow/DWWorldBounds.h"
#include "drawwindow/ViewChangedWatcher.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/SlotIterator.h"
#include "platform/krvlib/SlotList.h"
#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/RedrawController.h"
#include "platform/panelkit/TimedEvent.h"
#include "platform/panelkit/Toolkit_PBC.h"
#include "scene/KRVScene.h"
#include "xsheet/model/DWNode.h"

namespace {

CNodeGraph* graph_of(KRVScene* scene) {
    return scene != nullptr ? scene->inq_graph() : nullptr;
}

// The index of the input channel of parent through which child feeds it;
// -1 when it does not.
int channel_between(CNode* parent, CNode* child) {
    // The first match wins: a child wired to inputs 0 and 2 of the parent gives 0.
    CNodeChannelSet* inputs = parent != nullptr ? parent->inq_inputs() : nullptr;
    const int n = inputs != nullptr ? inputs->inq_n_channels() : 0;
    for (int i = 0; i < n; ++i) {
        CNodeChannel* channel = inputs->inq_channel(i);
        if (channel == nullptr || channel->inq_connections_list() == nullptr) {
            continue;
        }
        for (KRVObject* obj : *channel->inq_connections_list()) {
            CNodeChannel* out = static_cast<CNodeConnection*>(obj)->inq_output_channel();
            if (out != nullptr && out->inq_node() == child) {
                return i;
            }
        }
    }
    return -1;
}

// Gives null for a null glyph as well as for one that is not a DWNodeGlyph, so callers can pass on
// a lookup result unchecked.
CNode* node_of(Glyph* glyph) {
    auto* node_glyph = dynamic_cast<DWNodeGlyph*>(glyph);
    return node_glyph != nullptr ? node_glyph->inq_node() : nullptr;
}

// A null glyph counts as type 0 and is refused.
bool is_node_glyph_kind(const Glyph* glyph) {
    const int kind = glyph != nullptr ? glyph->inq_DG_type() : 0;
    return kind == 100 || kind == 101;
}

// Reads the selection mark on the node's display node; a node that has no display node counts as
// not selected.
bool display_selected(CNode* node) {
    DisplayCNode* display = node != nullptr ? node->inq_display_node() : nullptr;
    return display != nullptr && display->is_selected();
}

KRVRectangle enlarged(const KRVRectangle& r, double k) {
    const Vector2 c = r.inq_centre();
    const double hw = r.inq_width() * k / 2;
    const double hh = r.inq_height() * k / 2;
    return KRVRectangle(Vector2(c.x - hw, c.y - hh), Vector2(c.x + hw, c.y + hh));
}

}  // namespace

// The order matters here: build_dw_frames works on the view, render and field chart glyphs, so all
// three are made first, and the opening camera view in turn needs the frame editor that
// build_dw_frames makes. The camera may be null, and each use of it is guarded.
DWSceneEditor::DWSceneEditor(KRVScene* scene, CameraGlyph* camera, int frame)
    : m_scene(scene), m_camera(camera), m_real_frame(frame) {
    m_show_boxes = KRVDefaults::inq_default("DrawingWindowShowBoxes", 0);
    m_show_tags = KRVDefaults::inq_default("DrawingWindowShowTags", 0);
    init_watchers();
    m_view_glyph = std::make_unique<DWViewGlyph>(this);
    if (m_camera != nullptr) {
        m_camera->inq_content()->add_sub(m_view_glyph.get(), -1, false);
    }
    m_render_glyph = std::make_unique<DWRenderGlyph>(this);
    // First, so that it draws under the frames' glyphs.
    m_view_glyph->add_sub(m_render_glyph.get(), 0, false);
    CNodeGraph* graph = graph_of(m_scene);
    m_render_glyph->set_render_node(graph != nullptr ? graph->inq_root_node() : nullptr, 0);
    m_render_params = std::make_unique<OrvaneRenderModes>(false, true, 0, false, false);
    m_field_chart_glyph = std::make_unique<DWFieldChartGlyph>();
    m_view_glyph->add_sub(m_field_chart_glyph.get(), -1, false);
    set_field_chart_style();
    if (m_camera != nullptr) {
        m_camera_glyph_watcher = std::make_unique<DWCameraGlyphWatcher>(this, m_camera);
        m_canvas_view = m_camera->inq_visible_rect();
    }
    request_camera_redraw();
    build_dw_frames();
    // Starts on the fielding node if the root has one beside the camera glyph, otherwise on the
    // plain camera view.
    set_camera_view_button_pressed(true);
    if (m_camera != nullptr) {
        // The call above zooms without clearing the stack, so the stack is cleared here and the
        // window opens with an empty one.
        m_camera->clear_zoom_stack();
    }
    // The callback captures this, which is why the destructor stops and drops the timer before it
    // frees the render glyph that timed_update polls.
    m_timer = std::make_unique<TimedEvent>([this] { timed_update(); });
    m_timer->start_timer(0.25);
    m_show_crosshair = KRVDefaults::inq_default("CameraShowCrosshair", true);
    m_show_action_safe = KRVDefaults::inq_default("CameraShowActionSafe", false);
    m_show_title_safe = KRVDefaults::inq_default("CameraShowTitleSafe", false);
}

DWSceneEditor::~DWSceneEditor() {
    // Watchers outside the drawing window (the replay panel's) hold this
    // editor: tell and detach each before anything goes, so none is left
    // with a pointer to a freed editor.
    std::vector<ViewChangedWatcher*> watchers;
    // After the swap the member list is empty, so a watcher that removes itself while being
    // detached cannot change the list this loop walks.
    watchers.swap(m_view_watchers);
    for (ViewChangedWatcher* watcher : watchers) {
        watcher->detach();
        watcher->editor_closing();
    }
    // The scene watchers and the timer were given this editor to call, so they go before the
    // glyphs they would reach through it.
    m_graph_watcher.reset();
    m_camera_watcher.reset();
    m_field_chart_watcher.reset();
    m_graph_selection_watcher.reset();
    if (m_timer) {
        m_timer->stop_timer();
    }
    m_timer.reset();
    m_camera_glyph_watcher.reset();
    m_render_glyph.reset();
    // The view instance and the field chart refer to glyphs of the frame editor, so both let go
    // before that editor is freed, in the same order as in build_dw_frames.
    m_view_glyph->set_view_instance(nullptr);
    m_field_chart_glyph->detach();
    m_frame_editor.reset();
    m_view_node.reset();
    m_fc_node.reset();
    m_lb_frame_editors.clear();
    m_field_chart_glyph.reset();
    m_view_glyph.reset();
    m_selected_instance.reset();
}

// A scene may lack a graph, camera or field chart; each missing part just leaves its watcher null.
void DWSceneEditor::init_watchers() {
    if (m_scene == nullptr) {
        return;
    }
    if (m_scene->inq_graph() != nullptr) {
        m_graph_watcher = std::make_unique<DWGraphWatcher>(m_scene->inq_graph(), this);
        m_graph_selection_watcher =
            std::make_unique<DWGraphSelectionWatcher>(this, m_scene->inq_graph());
    }
    if (m_scene->inq_camera() != nullptr) {
        m_camera_watcher = std::make_unique<DWCameraWatcher>(m_scene->inq_camera(), this);
    }
    if (m_scene->inq_field_chart() != nullptr) {
        m_field_chart_watcher =
            std::make_unique<DWFieldChartWatcher>(m_scene->inq_field_chart(), this);
    }
}

void DWSceneEditor::request_camera_redraw() {
    if (m_camera != nullptr) {
        m_camera->need_redraw();
    }
}

// --- Frame -----------------------------------------------------------------

void DWSceneEditor::set_frame_no(int frame) {
    // The frame is only noted here and update() switches the glyphs to it, so several calls
    // between two updates cost one change and the last frame wins.
    m_real_frame = frame;
    m_frame_changed = true;
}

// Without a frame editor this gives -1 while inq_frame_no gives 1, so the two cannot be swapped.
// Both report the frame the glyphs show, which lags behind m_real_frame until update() has run.
int DWSceneEditor::inq_frameno() const {
    return m_frame_editor ? m_frame_editor->inq_frame_no() : -1;
}

int DWSceneEditor::inq_frame_no() const {
    return m_frame_editor ? m_frame_editor->inq_frame_no() : 1;
}

// The argument is not read: the target is m_real_frame, as stored by set_frame_no. When there is
// no frame editor yet, a full build does the job, since it starts at m_real_frame too.
void DWSceneEditor::change_to_frame(int) {
    if (!m_frame_editor) {
        build_dw_frames();
        return;
    }
    m_frame_editor->change_to_frame(m_real_frame);
    // Recomputed after the glyphs have moved, because the view transform can differ from frame to
    // frame.
    m_view_glyph->compute_transform();
    m_view_glyph->set_bounds();
    m_view_glyph->need_redraw();
}

SlotList* DWSceneEditor::inq_slot_list() const {
    UIKRVScene* ui = m_scene != nullptr ? m_scene->inq_ui_scene() : nullptr;
    return ui != nullptr ? ui->inq_swatch_frames() : nullptr;
}

// Replaces the frame editors in three stages: first the toolkits, the view instance and the field
// chart let go of the old glyphs, then the editors are freed and made again, and last the stored
// node paths are looked up among the new glyphs. Freeing the editors earlier would leave those
// holders with paths through dead glyphs.
void DWSceneEditor::build_dw_frames() {
    if (m_camera != nullptr) {
        m_camera->revert_to_master_toolkit(0);
    }
    m_view_glyph->set_view_instance(nullptr);
    m_field_chart_glyph->detach();
    m_lb_frame_editors.clear();
    m_frame_editor.reset();
    m_view_glyph->clear_view_frames();
    if (inq_is_light_box_mode()) {
        if (SlotList* frames = inq_slot_list()) {
            for (SlotIterator it(*frames); it.ok(); it.advance()) {
                // The current frame is left out because it gets its own editor below. With frames
                // 3, 5 and 8 listed and 5 current, light box editors are made for 3 and 8.
                if (it.inq_slot() != m_real_frame) {
                    m_lb_frame_editors.push_back(
                        std::make_unique<DWFrameEditor>(this, it.inq_slot(), 0.5f));
                }
            }
        }
    }
    m_frame_editor = std::make_unique<DWFrameEditor>(this, m_real_frame);
    // The lookups below go through the frame editor's root glyph, so they have to follow its
    // creation.
    set_view_to_prev();
    set_field_chart_to_prev();
    restore_selection(false);
}

// --- Notifications ----------------------------------------------------------

void DWSceneEditor::graph_connections_changed() {
    // Only noted, so that a burst of graph edits costs one rebuild and no glyph is freed while the
    // graph is still sending its notice.
    m_graph_changed = true;
}

// Enabling or disabling a node keeps the glyph tree: update() brings the existing glyphs up to
// date instead of rebuilding them, and view_changed asks for the new image.
void DWSceneEditor::nodes_enabled_changed() {
    m_enabled_changed = true;
    view_changed(false);
}

// The chosen channels affect the image only while rendering is restricted to them, so otherwise
// nothing is flagged.
void DWSceneEditor::channel_selection_changed() {
    if (m_restricted_render) {
        m_graph_changed = true;
    }
}

// Outside light box mode build_dw_frames does not look at the slot list, so a change to it needs
// no rebuild.
void DWSceneEditor::swatch_frames_changed() {
    if (inq_is_light_box_mode()) {
        m_frames_changed = true;
    }
}

void DWSceneEditor::graph_selection_changed() {
    m_graph_selection_changed = true;
}

void DWSceneEditor::camera_aspect_ratio_changed() {
    if (m_frame_editor) {
        m_frame_editor->camera_changed();
    }
}

void DWSceneEditor::field_chart_changed() {
    set_field_chart_style();
}

void DWSceneEditor::view_interactive_changed() {
    m_interactive_changed = true;
}

// Chooses when the next render happens: at the interactive level if that is forced, at the next
// update if no drag is running, or else once the drag has ended. The argument is not read.
void DWSceneEditor::view_changed(bool) {
    if (m_force_interactive) {
        view_interactive_changed();
    } else if (!Toolkit_PBC::inq_doing_drag()) {
        m_needs_render = true;
    } else {
        m_render_after_drag = true;
    }
    // A watcher may leave the list while it is told.
    const std::vector<ViewChangedWatcher*> watchers = m_view_watchers;
    for (ViewChangedWatcher* watcher : watchers) {
        // The copy is checked against the live list so that a watcher removed by an earlier one is
        // not called. A watcher added meanwhile is not in the copy and hears of the next change
        // first.
        if (std::find(m_view_watchers.begin(), m_view_watchers.end(), watcher) !=
            m_view_watchers.end()) {
            watcher->view_changed();
        }
    }
}

// This form names no node, which is stored as -1; the form with a label stores that label while
// the mode is on.
void DWSceneEditor::set_force_interactive(bool on) {
    m_force_interactive = on;
    m_interactive_node = -1;
}

void DWSceneEditor::set_force_interactive(bool on, unsigned label) {
    m_force_interactive = on;
    m_interactive_node = on ? static_cast<int>(label) : -1;
}

// --- Display settings -------------------------------------------------------

void DWSceneEditor::set_show_boxes(DW_SHOW_BOXES mode) {
    if (m_show_boxes != mode) {
        m_show_boxes = mode;
        request_camera_redraw();
    }
}

void DWSceneEditor::set_show_tags(DW_SHOW_TAGS mode) {
    if (m_show_tags != mode) {
        m_show_tags = mode;
        request_camera_redraw();
    }
}

// Mode 2 turns colour off in the render parameters; every other mode turns it on.
void DWSceneEditor::set_render_mode(int mode) {
    m_render_mode = mode;
    m_render_params->set_is_colour(mode != 2);
    view_changed(false);
}

void DWSceneEditor::set_render_params(const OrvaneRenderModes& params, int quality_index) {
    // Compared before the assignment below, which would make both sides equal and hide a change of
    // sample depth.
    if (params.inq_is_16_bps() != m_render_params->inq_is_16_bps()) {
        m_render_glyph->flush_providers_on_rebuild();
    }
    *m_render_params = params;
    // The assignment has replaced the colour flag as well, so the current render mode is applied
    // again.
    m_render_params->set_is_colour(m_render_mode != 2);
    m_graph_changed = true;
    OrvaneRenderPrefs* prefs = OrvaneRenderPrefs::inq_global_prefs();
    // The preferences are saved only when the quality index differs from the stored one, which
    // spares a save on calls that leave it alone.
    if (prefs != nullptr && quality_index != prefs->inq_render_mode()) {
        prefs->set_render_mode(quality_index);
        prefs->save();
    }
}

void DWSceneEditor::set_restricted_render(bool on) {
    const bool changed = on != m_restricted_render;
    m_restricted_render = on;
    CNodeGraph* graph = graph_of(m_scene);
    // With no channels selected inq_restricted_render is false whichever way the switch stands, so
    // flipping it changes nothing worth a rebuild.
    if (changed && graph != nullptr && graph->inq_channels_selected()) {
        m_graph_changed = true;
    }
}

// The switch alone is not enough: the restriction takes effect only while the graph has selected
// channels.
bool DWSceneEditor::inq_restricted_render() const {
    CNodeGraph* graph = graph_of(m_scene);
    return m_restricted_render && graph != nullptr && graph->inq_channels_selected();
}

void DWSceneEditor::set_field_chart_style() {
    KRVFieldChart* chart = m_scene != nullptr ? m_scene->inq_field_chart() : nullptr;
    if (chart != nullptr && m_field_chart_glyph) {
        m_field_chart_glyph->set_style(static_cast<int>(chart->inq_style()), chart->inq_size(),
                                       chart->inq_aspect_ratio());
    }
}

void DWSceneEditor::set_window_title(const KRVString& title) {
    m_window_title = title;
    if (m_title_sink) {
        m_title_sink(title);
    }
}

void DWSceneEditor::set_render_problem(const KRVString& problem) {
    if (m_problem_sink) {
        m_problem_sink(problem);
    }
}

// --- Node instances ----------------------------------------------------------

std::unique_ptr<CNodeInstance> DWSceneEditor::make_node_instance(const GlyphInstance& instance) {
    // The first two steps of a path reach the camera's content group and the view glyph, and step
    // 2 is the root node's glyph, matching the three edges pushed by root_instance. A path of five
    // steps therefore gives the root and two nodes below it.
    if (instance.inq_num_steps() < 3) {
        return nullptr;
    }
    CNode* root = node_of(instance.inq_step_glyph(2));
    if (root == nullptr) {
        return nullptr;
    }
    auto result = std::make_unique<CNodeInstance>();
    result->push_root_node(root);
    CNode* previous = root;
    for (int i = 3; i < instance.inq_num_steps(); ++i) {
        CNode* node = node_of(instance.inq_step_glyph(i));
        // One step without a node voids the whole path, since a shortened path would name a
        // different node.
        if (node == nullptr) {
            return nullptr;
        }
        // The input channel is stored with the node; it is -1 when no connection between the two
        // is found.
        result->push_node(node, channel_between(previous, node));
        previous = node;
    }
    return result;
}

// Builds the common start of the node paths: from the camera through its content group and the
// view glyph to the root glyph of the current frame. Light box frames are not reached this way.
// One refused edge gives null, so callers get the complete start or nothing.
std::unique_ptr<GlyphInstance> DWSceneEditor::root_instance() const {
    if (m_camera == nullptr || !m_frame_editor || m_frame_editor->inq_root_glyph() == nullptr) {
        return nullptr;
    }
    auto instance = std::make_unique<GlyphInstance>(m_camera);
    GlyphGroup* content = m_camera->inq_content();
    if (!instance->push_edge(m_camera, m_camera->inq_offset_for(content)) ||
        !instance->push_edge(content, content->inq_offset_for(m_view_glyph.get())) ||
        !instance->push_edge(m_view_glyph.get(),
                             m_view_glyph->inq_offset_for(m_frame_editor->inq_root_glyph()))) {
        return nullptr;
    }
    return instance;
}

// The reverse of make_node_instance: walks a stored node path through the glyphs that exist now
// and returns the matching glyph path, or null as soon as one entry does not fit. This is how the
// view, the field chart and the selection survive a rebuild.
std::unique_ptr<GlyphInstance> DWSceneEditor::find_glyph_instance(
    const CNodeInstance& instance) const {
    if (!m_frame_editor || !instance.inq_is_valid() || instance.inq_instance_list() == nullptr) {
        return nullptr;
    }
    std::unique_ptr<GlyphInstance> result = root_instance();
    if (!result) {
        return nullptr;
    }
    Glyph* previous = m_frame_editor->inq_root_glyph();
    bool first = true;
    for (KRVObject* obj : *instance.inq_instance_list()) {
        auto* entry = static_cast<CNodeInstanceEntry*>(obj);
        // The table holds only live nodes; the label check keeps a node made
        // later at a deleted one's address from matching.
        Glyph* glyph = m_frame_editor->lookup_node(entry->inq_node());
        CNode* node = node_of(glyph);
        if (glyph == nullptr || node == nullptr || node->inq_label() != entry->inq_label()) {
            return nullptr;
        }
        // The first entry must be the root, which root_instance has already put in the result, so
        // it is checked but not pushed again.
        if (first) {
            if (glyph != previous) {
                return nullptr;
            }
            first = false;
            continue;
        }
        const int offset = previous->inq_offset_for(glyph);
        // A negative offset means this node no longer hangs directly below the previous one; the
        // path is then broken even if the node is still in the graph.
        if (offset < 0 || !result->push_edge(previous, offset)) {
            return nullptr;
        }
        previous = glyph;
    }
    return result;
}

// Finds a fielding node in one arrangement only: the root has exactly two subs, one of them the
// camera glyph, in either position, and the other a fielding node. A root with a third sub gives
// null, and the callers then use their own fallback.
std::unique_ptr<GlyphInstance> DWSceneEditor::fielding_instance() const {
    if (!m_frame_editor) {
        return nullptr;
    }
    DWNodeGlyph* root = m_frame_editor->inq_root_glyph();
    if (root == nullptr || root->inq_num_subs() != 2) {
        return nullptr;
    }
    const Glyph* camera_glyph = m_frame_editor->inq_camera_glyph();
    Glyph* other = nullptr;
    if (root->inq_sub(0) == camera_glyph) {
        other = root->inq_sub(1);
    } else if (root->inq_sub(1) == camera_glyph) {
        other = root->inq_sub(0);
    } else {
        return nullptr;
    }
    auto* node = dynamic_cast<DWNode*>(node_of(other));
    if (node == nullptr || !node->inq_is_fielding()) {
        return nullptr;
    }
    std::unique_ptr<GlyphInstance> instance = root_instance();
    if (!instance || !instance->push_edge(root, root->inq_offset_for(other))) {
        return nullptr;
    }
    return instance;
}

// --- View node ----------------------------------------------------------------

std::vector<GlyphInstance*> DWSceneEditor::take_selection() {
    // When nothing is selected in the window, the first node selected in the graph is selected
    // here instead, so the buttons also work from a choice made in the graph.
    if (m_camera == nullptr) {
        return {};
    }
    if (m_camera->inq_selection_list().empty() && m_frame_editor) {
        if (std::unique_ptr<GlyphInstance> root = root_instance()) {
            m_frame_editor->select_glyph_for_first_selected_cnode(root.get());
        }
    }
    // Read again because the call above may have added to it. The pointers are the camera's own,
    // so callers that keep an instance copy it first.
    return m_camera->inq_selection_list();
}

void DWSceneEditor::set_view_node_button_pressed() {
    const std::vector<GlyphInstance*> selection = take_selection();
    if (selection.empty()) {
        ui_run_alert_panel("Select image border to set view node.");
        return;
    }
    if (selection.size() > 1) {
        ui_run_alert_panel("Select just one image border to set view node.");
        return;
    }
    // Both buttons accept node glyphs only, because make_node_instance can store a path only
    // through glyphs that have a node.
    if (!is_node_glyph_kind(selection.front()->inq_glyph())) {
        ui_run_alert_panel("Can only set view to nodes");
        return;
    }
    set_view_node_to_glyph(selection.front());
}

void DWSceneEditor::set_view_node_to_glyph(GlyphInstance* instance) {
    if (instance == nullptr) {
        return;
    }
    // Copied first, because the instance passed in usually sits in the camera's selection list and
    // may not outlive the changes below.
    const GlyphInstance chosen = *instance;
    m_view_glyph->set_view_instance(std::make_unique<GlyphInstance>(chosen));
    m_view_node = make_node_instance(chosen);
    set_view_node_name();
    // Has to follow set_view_instance: the render node is asked of the view glyph, which works it
    // out from the instance it holds.
    update_view_node();
    request_camera_redraw();
}

void DWSceneEditor::set_camera_view_button_pressed(bool from_fielding_node) {
    std::unique_ptr<GlyphInstance> fielding =
        from_fielding_node ? fielding_instance() : std::unique_ptr<GlyphInstance>();
    if (fielding) {
        // The node path is made before the move on the next line, which leaves fielding null.
        m_view_node = make_node_instance(*fielding);
        m_view_glyph->set_view_instance(std::move(fielding));
        set_view_node_name();
        update_view_node();
    } else {
        m_view_glyph->set_view_instance(nullptr);
        m_view_node.reset();
    }
    if (m_scene != nullptr && m_scene->inq_camera() != nullptr) {
        const KRVRectangle cam = m_scene->inq_camera()->inq_camera_rect();
        // Taken after the view instance has been set, since the transform depends on which node is
        // being viewed.
        const Matrix44 m = inq_root_to_view_transform();
        BoundingBox box;
        // All four corners are transformed and boxed, because the view may turn the camera's
        // rectangle: a 4 by 3 rectangle turned by 90 degrees needs a box of 3 by 4.
        box.add(m * cam.inq_top_left());
        box.add(m * cam.inq_top_right());
        box.add(m * cam.inq_bottom_right());
        box.add(m * cam.inq_bottom_left());
        const KRVRectangle target = enlarged(box.inq_rectangle(), 1.1);
        // A view transform that shrinks the camera to almost nothing would ask for an extreme
        // zoom; below 0.1 on either side the present zoom is kept.
        if (target.inq_width() >= 0.1 && target.inq_height() >= 0.1) {
            zoom_to(target, false);
        }
    }
    // The branch without a fielding node relies on these two calls to show the new name and the
    // new render node.
    set_view_node_name();
    update_view_node();
}

// Unlike the camera view this leaves the view node as it is and only zooms. If no bounds can be
// computed, or they are empty, the present zoom stays.
void DWSceneEditor::set_world_view_button_pressed() {
    DWWorldBounds bounds(this);
    if (!bounds.compute() || bounds.inq_bounds().is_empty()) {
        return;
    }
    const KRVRectangle target = enlarged(bounds.inq_bounds().inq_rectangle(), 1.1);
    if (target.inq_width() >= 0.1 && target.inq_height() >= 0.1) {
        zoom_to(target, true);
    }
}

void DWSceneEditor::zoom_to(const KRVRectangle& rect, bool clear_stack) {
    if (m_camera == nullptr) {
        return;
    }
    m_camera->zoom_to_canvas_rect(rect, 0);
    if (clear_stack) {
        m_camera->clear_zoom_stack();
    }
}

void DWSceneEditor::clear_view_node() {
    m_view_glyph->set_view_instance(nullptr);
    m_view_node.reset();
    update_view_node();
}

// The render glyph does not follow the view glyph by itself, so this must be called after each
// change of the view instance.
void DWSceneEditor::update_view_node() {
    m_render_glyph->set_render_node(inq_render_node(), 0);
}

// Gives an empty string before the first frame editor exists and "Output" when the view glyph has
// no name to give, as opposed to one string for both cases.
KRVString DWSceneEditor::inq_view_node_name() const {
    if (!m_frame_editor) {
        return KRVString();
    }
    KRVString name = m_view_glyph->inq_view_node_name();
    return name.is_null() ? KRVString("Output") : name;
}

void DWSceneEditor::set_view_node_name() {
    if (m_view_name_sink) {
        m_view_name_sink(inq_view_node_name());
    }
}

// Finds the stored view node again after a rebuild. On success only the glyph path is replaced,
// and m_view_node stays as it was, ready for the next rebuild.
void DWSceneEditor::set_view_to_prev() {
    std::unique_ptr<GlyphInstance> found;
    if (m_frame_editor && m_view_node && m_view_node->inq_is_valid()) {
        found = find_glyph_instance(*m_view_node);
    }
    if (found) {
        m_view_glyph->set_view_instance(std::move(found));
    } else {
        // A view node deleted from the graph, or no longer reached from the
        // root: back to the camera view, with no instance left behind.
        m_view_glyph->set_view_instance(nullptr);
        m_view_node.reset();
    }
    set_view_node_name();
    update_view_node();
}

// --- Field chart ----------------------------------------------------------------

void DWSceneEditor::show_fc_button_pressed() {
    // The target is looked for in steps: the window's selection, then the graph's, then the
    // fielding node and at last the root. The last two are selected first and read back from the
    // camera, so the code below handles them like a choice made by hand.
    std::vector<GlyphInstance*> selection = take_selection();
    if (selection.empty() && m_camera != nullptr) {
        std::unique_ptr<GlyphInstance> target = fielding_instance();
        if (!target) {
            target = root_instance();
        }
        if (target) {
            target->select(1);
        }
        selection = m_camera->inq_selection_list();
    }
    if (selection.size() > 1) {
        ui_run_alert_panel("Select just one image border to set field chart node.");
        return;
    }
    if (selection.empty()) {
        return;
    }
    if (!is_node_glyph_kind(selection.front()->inq_glyph())) {
        ui_run_alert_panel("Can only set fielding for  nodes");
        return;
    }
    // Copied because the pointer belongs to the camera's selection.
    const GlyphInstance chosen = *selection.front();
    std::unique_ptr<CNodeInstance> node = make_node_instance(chosen);
    // Makes the button a toggle: pressing it again on the node that already carries the chart
    // removes the chart, while pressing it on another node moves the chart there.
    if (node && m_fc_node && node->is_same_as(m_fc_node.get())) {
        m_field_chart_glyph->detach();
        m_fc_node.reset();
    } else {
        m_fc_node = std::move(node);
        m_field_chart_glyph->show_attached(chosen);
    }
    request_camera_redraw();
}

// Works like set_view_to_prev, for the chart: it is attached to the new glyph of the same node, or
// taken away together with its stored path when that node is no longer reached.
void DWSceneEditor::set_field_chart_to_prev() {
    std::unique_ptr<GlyphInstance> found;
    if (m_frame_editor && m_fc_node && m_fc_node->inq_is_valid()) {
        found = find_glyph_instance(*m_fc_node);
    }
    if (found) {
        m_field_chart_glyph->show_attached(*found);
    } else {
        m_field_chart_glyph->detach();
        m_fc_node.reset();
    }
}

// --- Light box ---------------------------------------------------------------------

std::vector<CNode*> DWSceneEditor::graph_selected_nodes() const {
    std::vector<CNode*> nodes;
    CNodeGraph* graph = graph_of(m_scene);
    if (graph == nullptr || graph->inq_nodes_list() == nullptr) {
        return nodes;
    }
    for (KRVObject* obj : *graph->inq_nodes_list()) {
        auto* node = static_cast<CNode*>(obj);
        if (display_selected(node)) {
            nodes.push_back(node);
        }
    }
    return nodes;
}

// Light box nodes are kept by label and not by pointer, so a node deleted from the graph leaves a
// label that matches nothing instead of a dangling pointer.
bool DWSceneEditor::inq_is_light_box_node(unsigned label) const {
    return std::find(m_lb_nodes.begin(), m_lb_nodes.end(), label) != m_lb_nodes.end();
}

// Replaces the whole set; m_camera_as_lb_node ends up true if at least one of the nodes is a
// fielding node.
void DWSceneEditor::store_light_box_nodes(const std::vector<CNode*>& nodes) {
    m_lb_nodes.clear();
    m_camera_as_lb_node = false;
    for (CNode* node : nodes) {
        m_lb_nodes.push_back(node->inq_label());
        auto* dw = dynamic_cast<DWNode*>(node);
        if (dw != nullptr && dw->inq_is_fielding()) {
            m_camera_as_lb_node = true;
        }
    }
}

// With the light box off, a selection turns it on and an empty selection does nothing. With it on,
// a different selection moves it to those nodes, while the same selection or none turns it off.
void DWSceneEditor::light_box_button_pressed() {
    const std::vector<CNode*> selected = graph_selected_nodes();
    if (m_light_box_mode == 1) {
        // Equal sizes plus every selected label being stored means the same set, whatever the
        // order: {1, 2} matches {2, 1}, while {1, 2} against {1, 3} does not.
        bool same = selected.size() == m_lb_nodes.size();
        for (CNode* node : selected) {
            same = same && inq_is_light_box_node(node->inq_label());
        }
        if (!selected.empty() && !same) {
            store_light_box_nodes(selected);
            compute_lb_restriction();
        } else {
            m_lb_nodes.clear();
            m_light_box_mode = 0;
        }
    } else if (!selected.empty()) {
        store_light_box_nodes(selected);
        compute_lb_restriction();
        m_light_box_mode = 1;
    } else {
        return;
    }
    m_needs_render = true;
    m_keep_previous_image = false;
    // Light box frames are made and dropped in build_dw_frames, so a rebuild is asked for and not
    // just a new image.
    graph_connections_changed();
}

// Splits the graph's light box source nodes in two: those that are selected or reached from a
// selected node become enabled, the rest disabled. With sources 4, 7 and 9 and a selected node
// that reaches 4 and 9, the lists are {4, 9} and {7}. Both lists stay empty when the graph has no
// such source.
void DWSceneEditor::compute_lb_restriction() {
    m_lb_enabled.clear();
    m_lb_disabled.clear();
    CNodeGraph* graph = graph_of(m_scene);
    if (graph == nullptr || graph->inq_nodes_list() == nullptr) {
        return;
    }
    auto is_lb_source = [](CNode* node) {
        auto* dw = dynamic_cast<DWNode*>(node);
        return dw != nullptr && dw->inq_is_lb_source_image_node();
    };
    int sources = 0;
    for (KRVObject* obj : *graph->inq_nodes_list()) {
        sources += is_lb_source(static_cast<CNode*>(obj)) ? 1 : 0;
    }
    if (sources == 0) {
        return;
    }
    auto add_enabled = [&](CNode* node) {
        // Two selected nodes can share a source, so a label already in the list is not added
        // again.
        if (is_lb_source(node) && std::find(m_lb_enabled.begin(), m_lb_enabled.end(),
                                            node->inq_label()) == m_lb_enabled.end()) {
            m_lb_enabled.push_back(node->inq_label());
        }
    };
    for (CNode* node : graph_selected_nodes()) {
        if (KRVLinkedList* upstream = node->inq_descendents(true, true)) {
            for (KRVObject* obj : *upstream) {
                add_enabled(static_cast<CNode*>(obj));
            }
            // The returned list belongs to the caller and is freed here.
            delete upstream;
        }
        add_enabled(node);
    }
    // Runs after all selected nodes have been walked; before that, a source could be listed as
    // disabled although a later node still reaches it.
    for (KRVObject* obj : *graph->inq_nodes_list()) {
        auto* node = static_cast<CNode*>(obj);
        if (is_lb_source(node) && std::find(m_lb_enabled.begin(), m_lb_enabled.end(),
                                            node->inq_label()) == m_lb_enabled.end()) {
            m_lb_disabled.push_back(node->inq_label());
        }
    }
}

// --- Selection ----------------------------------------------------------------------

void DWSceneEditor::clear_selection_facts() {
    m_restricted_light_box = false;
    m_restricted_fielding = false;
    m_selected_node = nullptr;
}

// The light box restriction is set for any selected glyph, while the fielding one needs a DWNode
// that is a fielding node; for other glyphs m_selected_node is null.
void DWSceneEditor::set_selection_facts(const GlyphInstance& instance) {
    m_restricted_light_box = true;
    m_selected_node = dynamic_cast<DWNode*>(node_of(instance.inq_glyph()));
    m_restricted_fielding = m_selected_node != nullptr && m_selected_node->inq_is_fielding();
}

// Stores the selection as a node path, which restore_selection looks up again after a rebuild. A
// new selection also ends the state of an active sub-editor, and null clears everything known
// about the old one.
void DWSceneEditor::register_selected_node(GlyphInstance* instance) {
    if (inq_is_light_box_mode()) {
        request_camera_redraw();
    }
    m_selected_instance.reset();
    m_sub_node_active = false;
    if (instance == nullptr) {
        clear_selection_facts();
        return;
    }
    m_selected_instance = make_node_instance(*instance);
    set_selection_facts(*instance);
}

// While m_sub_node_active is set, update_selection leaves the selection alone and
// restore_selection opens the sub-editor again after a rebuild.
void DWSceneEditor::register_active_toolkit(GlyphInstance*, KeyCell* cell) {
    m_sub_node_active = true;
    m_active_key_cell = cell;
}

void DWSceneEditor::clear_active_toolkit() {
    m_sub_node_active = false;
}

// Does nothing when the window already has a selection, so a choice made there is not replaced;
// callers that want it replaced must unselect first.
void DWSceneEditor::make_selection_from_DAG() {
    if (m_camera == nullptr || !m_camera->inq_selection_list().empty() || !m_frame_editor) {
        return;
    }
    if (std::unique_ptr<GlyphInstance> root = root_instance()) {
        m_frame_editor->select_glyph_for_first_selected_cnode(root.get());
    }
}

// Selects the stored node again on the new glyphs. With keep_unselected false, as after a rebuild,
// the node must also still be selected in the graph, so a node deselected there in the meantime
// does not come back.
void DWSceneEditor::restore_selection(bool keep_unselected) {
    if (!m_frame_editor || !m_selected_instance || !m_selected_instance->inq_is_valid()) {
        clear_selection_facts();
        return;
    }
    std::unique_ptr<GlyphInstance> found = find_glyph_instance(*m_selected_instance);
    if (!found || (!keep_unselected && !(node_of(found->inq_glyph()) != nullptr &&
                                         node_of(found->inq_glyph())->inq_is_selected()))) {
        clear_selection_facts();
        return;
    }
    // Read before select, because register_selected_node clears the flag if selecting leads there.
    const bool was_active = m_sub_node_active;
    found->select(0);
    found->need_redraw();
    set_selection_facts(*found);
    if (was_active && m_camera != nullptr) {
        // build_dw_frames went back to the master toolkit, so the new glyph is asked for a toolkit
        // of its own. If it has none, the sub-editor state ends.
        GlyphToolkit* toolkit = found->inq_glyph()->inq_sub_editor_toolkit(m_camera, found.get());
        if (toolkit != nullptr) {
            m_camera->push_toolkit(toolkit, 0);
        }
        m_sub_node_active = toolkit != nullptr;
    }
}

void DWSceneEditor::update_selection() {
    // This return leaves m_graph_selection_changed set, so update() tries again until the
    // sub-editor is closed.
    if (m_sub_node_active) {
        return;
    }
    CNodeGraph* graph = graph_of(m_scene);
    CNode* only = nullptr;
    int count = 0;
    if (graph != nullptr && graph->inq_nodes_list() != nullptr) {
        for (KRVObject* obj : *graph->inq_nodes_list()) {
            auto* node = static_cast<CNode*>(obj);
            if (node->inq_is_selected()) {
                only = node;
                // Zero, one and several are all that need telling apart, so counting stops at two.
                if (++count == 2) {
                    break;
                }
            }
        }
    }
    if (m_camera != nullptr) {
        // Echoing the glyphs' changes back would first clear the graph's
        // selection, and with it the sheet's chosen columns.
        m_following_graph = true;
        // Copies: unselecting takes instances off the camera's list.
        std::vector<GlyphInstance> selected;
        for (GlyphInstance* instance : m_camera->inq_selection_list()) {
            selected.push_back(*instance);
        }
        if (count == 1) {
            CNode* first = selected.empty() ? nullptr : node_of(selected.front().inq_glyph());
            // If the window's first selected glyph already shows the graph's one selected node, it
            // is left alone; this keeps the glyph path the user picked when a node appears in more
            // than one place.
            if (selected.empty() || first == nullptr || first->inq_label() != only->inq_label()) {
                for (GlyphInstance& instance : selected) {
                    instance.unselect();
                }
                // The unselecting above has to come first, because this call returns at once while
                // the camera still has a selection.
                make_selection_from_DAG();
            }
        } else {
            // With no node or several selected in the graph, the window ends up with no selection.
            for (GlyphInstance& instance : selected) {
                CNode* node = is_node_glyph_kind(instance.inq_glyph())
                                  ? node_of(instance.inq_glyph())
                                  : nullptr;
                // Read before unselect, which may clear the mark that is being asked for.
                const bool keep = display_selected(node);
                instance.unselect();
                // Clearing the drawing window must not clear the scene
                // graph's selection.
                if (keep) {
                    node->inq_display_node()->set_selected(true);
                }
            }
        }
        m_following_graph = false;
    }
    request_camera_redraw();
    // Cleared last, so that if the selecting and unselecting above raise the flag again, the next
    // update does not repeat this work.
    m_graph_selection_changed = false;
}

// --- Transforms ----------------------------------------------------------------------

Matrix44 DWSceneEditor::inq_root_to_view_transform() const {
    return m_view_glyph->inq_transform();
}

Matrix44 DWSceneEditor::inq_root_to_view_transform(int frame) const {
    return m_view_glyph->inq_transform(frame);
}

Matrix44 DWSceneEditor::inq_root_to_render_transform(int frame) const {
    return m_view_glyph->inq_root_to_render_transform(frame);
}

Matrix44 DWSceneEditor::inq_render_to_view_transform(int frame) const {
    return m_view_glyph->inq_render_to_view_transform(frame);
}

CNode* DWSceneEditor::inq_render_node() const {
    return m_view_glyph->inq_render_node();
}

bool DWSceneEditor::inq_view_affine() const {
    return m_view_glyph->inq_view_affine();
}

// The frame is not used: this transform comes from the camera glyph alone, whereas the canvas view
// transform below also needs the root-to-view transform of the given frame.
Matrix44 DWSceneEditor::find_scene_to_camera_transform(int) const {
    return DWCanvas::scene_to_camera(m_camera);
}

Matrix44 DWSceneEditor::find_scene_to_canvas_view_transform(int frame) const {
    return DWCanvas::scene_to_canvas_view(m_camera, inq_root_to_view_transform(frame));
}

// --- View watchers ----------------------------------------------------------------------

void DWSceneEditor::add_view_watcher(ViewChangedWatcher* watcher) {
    // A watcher is listed once at most, so it gets one notice per change and one detach when the
    // editor closes.
    if (watcher != nullptr && std::find(m_view_watchers.begin(), m_view_watchers.end(), watcher) ==
                                  m_view_watchers.end()) {
        m_view_watchers.push_back(watcher);
    }
}

// Removing a watcher that is not listed changes nothing, so it may be called twice.
void DWSceneEditor::remove_view_watcher(ViewChangedWatcher* watcher) {
    m_view_watchers.erase(std::remove(m_view_watchers.begin(), m_view_watchers.end(), watcher),
                          m_view_watchers.end());
}

// --- Periodic work ---------------------------------------------------------------------

void DWSceneEditor::update() {
    // A pending rebuild runs before the selection is brought in step: the
    // old glyphs may still name nodes deleted from the graph since, and
    // bringing their selection in step would reach those nodes.
    if (!inq_rebuild_pending() && m_graph_selection_changed) {
        update_selection();
    }
    // A change of frame alone moves the existing glyphs. With a rebuild pending this is skipped,
    // because build_dw_frames starts at m_real_frame anyway.
    if (!m_frames_changed && !m_graph_changed && m_frame_changed) {
        change_to_frame(m_real_frame);
        m_frame_changed = false;
        m_needs_render = true;
    }
    if (m_enabled_changed && !m_frames_changed && !m_graph_changed) {
        // A rebuild would settle the new glyphs itself.
        if (m_frame_editor) {
            // Changing to the frame already shown makes the kept glyphs take in the nodes' new
            // enabled state.
            m_frame_editor->change_to_frame(m_frame_editor->inq_frame_no());
        }
        for (const auto& light_box : m_lb_frame_editors) {
            light_box->change_to_frame(light_box->inq_frame_no());
        }
        m_view_glyph->compute_transform();
        m_view_glyph->set_bounds();
        request_camera_redraw();
    }
    m_enabled_changed = false;
    if (m_frames_changed || m_graph_changed) {
        build_dw_frames();
        if (m_graph_changed) {
            // The render glyph is told of a graph change directly, so the plain restart is
            // dropped; a change of light box frames alone still asks for one.
            m_render_glyph->graph_changed();
            m_needs_render = false;
        } else {
            m_needs_render = true;
        }
        m_frames_changed = false;
        m_graph_changed = false;
        // The new editors were built at m_real_frame, so a frame change that was waiting is done
        // as well.
        m_frame_changed = false;
        request_camera_redraw();
        if (m_graph_selection_changed) {
            // The selection change held back at the top is handled now, against glyphs of the
            // current graph.
            update_selection();
        }
    }
    // A running drag and the forced mode count alike from here on, and the render glyph is told
    // before a restart or poll below.
    const bool interactive = Toolkit_PBC::inq_doing_drag() || m_force_interactive;
    m_render_glyph->set_interactive(interactive);
    if (!interactive && m_render_after_drag) {
        // view_changed put this render off during the drag; now that the drag is over it becomes
        // an ordinary one.
        m_render_after_drag = false;
        m_needs_render = true;
    }
    if (m_interactive_changed) {
        m_interactive_changed = false;
        if (interactive) {
            // While interactive, the new image is started and polled in this same update. If the
            // interactive state has ended since the notice, an ordinary render is asked for
            // instead.
            m_render_glyph->restart(true);
            m_render_glyph->poll(false);
        } else {
            m_needs_render = true;
        }
    }
    if (m_needs_render) {
        // The request to keep the previous image holds for one restart and is reset below.
        m_render_glyph->restart(m_keep_previous_image);
        m_needs_render = false;
        m_keep_previous_image = false;
    } else if (!interactive && m_render_glyph->poll(false)) {
        m_render_glyph->need_redraw();
    }
}

// Runs from the timer, so a render that makes progress between two updates still reaches the
// screen. A redraw is made only when the poll reports something new.
void DWSceneEditor::timed_update() {
    if (m_render_glyph && m_render_glyph->poll(true)) {
        if (RedrawController* controller = RedrawController::inq_redraw_controller()) {
            controller->redraw();
        }
    }
}

/*
 * Connects the bar's commands to the scene editor that draws the window's scene. set_scene makes
 * the editor, gives it sinks that report title, problems and view name back to the window, and
 * applies the preferred quality; later commands go to that editor, or do nothing while m_editor is
 * null. The canvas lives as long as the window, while the editor is replaced with each scene. The
 * idle pass calls update, which brings the tool bar in line and then runs the canvas.
 */
#include "drawwindow/DrawingWindow_PBC.h"

#include <algorithm>

#include "app/OrvaneRenderPrefs.h"
#include "app/UIKRVScene.h"
#include "compositor/core/OrvaneRenderModes.h"
#include "coversheet/CoverSheet.h"
#include "coversheet/TrimmedXSheetConverter.h"
#include "drawwindow/DWCanvas.h"
#include "drawwindow/DWFrameEditor.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/SetViewPanel.h"
#include "drawwindow/SwatchManager.h"
#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphToolkit.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "scene/KRVScene.h"

namespace {

// The render settings behind one entry of the bar's quality list. Rows are picked by list index,
// so the table must keep the list's order.
struct QualityRow {
    bool is_16_bps;
    int quality;
    bool run_filters;
    bool pg_quality;
};

// "No filters", "Fast Preview", "Preview", "Final 8", "Final 16".
constexpr QualityRow k_quality_rows[DrawingWindow_PBC::k_quality_count] = {
    {false, 1, false, true}, {false, 1, true, true}, {false, 0, true, true},
    {false, 0, true, false}, {true, 0, true, false},
};

// Null when the scene, its cover sheet or the converter is missing; callers then take trimmed and
// real frame numbers as equal.
TrimmedXSheetConverter* converter_of(KRVScene* scene) {
    CoverSheet* sheet = scene != nullptr ? scene->inq_cover_sheet() : nullptr;
    return sheet != nullptr ? sheet->inq_trimmed_xsht_converter() : nullptr;
}

}  // namespace

DrawingWindow_PBC::DrawingWindow_PBC(SwatchManager* owner)
    : m_owner(owner), m_canvas(new DWCanvas()) {
    // The idle pass runs the scene editor's update (and so the render).
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_update(this);
}

DrawingWindow_PBC::~DrawingWindow_PBC() {
    // Leaves the idle list first, since update uses m_canvas without a check.
    KRVAutoUpdate::inq_system_auto_update()->remove_object_from_update(this);
    // The panel reads the scene editor, which goes with the canvas.
    SetViewPanel::scene_changed(m_set_view_panel);
    // The canvas deletes the scene editor, whose render glyph stops its
    // worker before anything it reads goes.
    delete m_canvas;
    // Both pointers are cleared before the owner is told, so nothing it asks of the window in
    // clear_window can reach the deleted objects.
    m_canvas = nullptr;
    m_editor = nullptr;
    if (m_owner != nullptr) {
        m_owner->clear_window();
    }
}

GraphicCanvas_PBC* DrawingWindow_PBC::get_canvas() {
    return m_canvas;
}

void DrawingWindow_PBC::initialise_canvas() {
    m_canvas->initialize(this);
}

void DrawingWindow_PBC::set_scene(KRVScene* scene, int frame) {
    SetViewPanel::scene_changed(m_set_view_panel);
    if (m_editor != nullptr) {
        // The canvas lets go of the old editor before it is deleted, so it is not left pointing at
        // it.
        m_canvas->set_scene_editor(nullptr);
        delete m_editor;
        m_editor = nullptr;
    }
    if (scene == nullptr) {
        return;
    }
    if (frame < 1 || frame > scene->inq_scene_length()) {
        frame = 1;
    }
    m_editor = new DWSceneEditor(scene, m_canvas->inq_camera(), frame);
    m_canvas->set_scene_editor(m_editor);
    m_editor->set_title_sink([this](const KRVString& title) { set_title(title); });
    m_editor->set_problem_sink([this](const KRVString& problem) {
        // A problem reported again with the same text does not set the message anew.
        if (!(problem == inq_message())) {
            set_message(problem);
        }
    });
    m_editor->set_view_name_sink([this](const KRVString& name) { show_view_node_name(name); });
    show_frame_in_bar();
    // The preference is used as an index into the quality list; a value outside 0 to 4 is ignored
    // by apply_image_quality. update_bar follows, so the bar is refreshed after the quality is
    // applied.
    apply_image_quality(OrvaneRenderPrefs::inq_global_prefs()->inq_render_mode());
    update_bar();
}

void DrawingWindow_PBC::open_set_view_panel() {
    if (m_editor != nullptr) {
        SetViewPanel::press_set_view(m_set_view_panel, m_editor,
                                     [this](const KRVString& name) { show_view_node_name(name); });
    }
}

void DrawingWindow_PBC::set_current_frame(int frame) {
    if (m_editor != nullptr) {
        m_editor->set_frame_no(frame);
        show_frame_in_bar();
    }
}

void DrawingWindow_PBC::swatch_frames_changed() {
    if (m_editor != nullptr) {
        m_editor->swatch_frames_changed();
    }
}

void DrawingWindow_PBC::world_view_pressed() {
    if (m_editor != nullptr) {
        m_editor->set_world_view_button_pressed();
    }
}

void DrawingWindow_PBC::camera_view_pressed(bool from_fielding_node) {
    if (m_editor != nullptr) {
        m_editor->set_camera_view_button_pressed(from_fielding_node);
        // Read back after the command, because the press may have changed which node is viewed.
        show_view_node_name(m_editor->inq_view_node_name());
    }
}

void DrawingWindow_PBC::view_node_pressed() {
    if (m_editor != nullptr) {
        m_editor->set_view_node_button_pressed();
        show_view_node_name(m_editor->inq_view_node_name());
    }
}

void DrawingWindow_PBC::field_chart_pressed() {
    if (m_editor != nullptr) {
        m_editor->show_fc_button_pressed();
    }
}

void DrawingWindow_PBC::light_box_pressed() {
    if (m_editor != nullptr) {
        m_editor->light_box_button_pressed();
    }
}

void DrawingWindow_PBC::set_view_selected(bool on) {
    if (m_editor != nullptr) {
        m_editor->set_restricted_render(on);
    }
}

void DrawingWindow_PBC::set_render_mode(int mode) {
    if (m_editor != nullptr) {
        m_editor->set_render_mode(mode);
    }
}

void DrawingWindow_PBC::apply_image_quality(int q) {
    // Guards the table lookup below: -1 and 5 are turned away, 0 to 4 pass.
    if (m_editor == nullptr || q < 0 || q >= k_quality_count) {
        return;
    }
    const QualityRow& row = k_quality_rows[q];
    OrvaneRenderModes modes(false, true, 0, false, false);
    modes.set_is_16_bps(row.is_16_bps);
    modes.set_is_colour(true);
    modes.set_quality(row.quality);
    modes.set_run_filters(row.run_filters);
    modes.set_pg_quality(row.pg_quality);
    m_editor->set_render_params(modes, q);
}

void DrawingWindow_PBC::set_box_mode_from_bar(int mode) {
    if (m_editor == nullptr || mode < 0 || mode > 2) {
        return;
    }
    m_editor->set_show_boxes(static_cast<DW_SHOW_BOXES>(mode));
    // Each box mode brings back the tag mode last used with it. If tags were set to 2 while boxes
    // stood at 1, a switch to boxes 0 and back to 1 shows tags 2 again.
    const int tags = m_tag_modes[mode];
    m_editor->set_show_tags(static_cast<DW_SHOW_TAGS>(tags));
    show_tag_mode_in_bar(tags);
}

void DrawingWindow_PBC::set_tag_mode_from_bar(int mode) {
    if (m_editor == nullptr || mode < 0 || mode > 2) {
        return;
    }
    m_editor->set_show_tags(static_cast<DW_SHOW_TAGS>(mode));
    // A lower mode shows more (0 all, 1 selected, 2 none). With boxes at 2, choosing tags 0 gives
    // 0 < 2, so the boxes go to 0 as well; with boxes at 0, choosing tags 2 leaves them alone.
    if (m_editor->inq_show_tags() < m_editor->inq_show_boxes()) {
        m_editor->set_show_boxes(static_cast<DW_SHOW_BOXES>(mode));
        show_box_mode_in_bar(mode);
    }
    // Read again after the possible widening, so the tag mode is stored under the new box mode and
    // the old one keeps its entry. In the example slot 0 gets 0 and slot 2 is unchanged.
    const int boxes = m_editor->inq_show_boxes();
    m_tag_modes[boxes == 1 || boxes == 2 ? boxes : 0] = mode;
}

int DrawingWindow_PBC::inq_remembered_tag_mode(int box_mode) const {
    return box_mode >= 0 && box_mode <= 2 ? m_tag_modes[box_mode] : 0;
}

// Callers must have checked m_editor. Only the current frame editor is told, if there is one.
void DrawingWindow_PBC::camera_overlays_changed() {
    if (DWFrameEditor* frames = m_editor->inq_current_frame_editor()) {
        frames->camera_changed();
    }
}

void DrawingWindow_PBC::set_show_crosshair(bool on) {
    // Acts only on a real change, so setting the same value again does not disturb the frame
    // editor. The two safe-area setters below work the same way.
    if (m_editor != nullptr && m_editor->inq_show_crosshair() != on) {
        m_editor->set_show_crosshair(on);
        camera_overlays_changed();
    }
}

void DrawingWindow_PBC::set_show_action_safe(bool on) {
    if (m_editor != nullptr && m_editor->inq_show_action_safe() != on) {
        m_editor->set_show_action_safe(on);
        camera_overlays_changed();
    }
}

void DrawingWindow_PBC::set_show_title_safe(bool on) {
    if (m_editor != nullptr && m_editor->inq_show_title_safe() != on) {
        m_editor->set_show_title_safe(on);
        camera_overlays_changed();
    }
}

void DrawingWindow_PBC::go_to_trimmed_frame(int trimmed) {
    if (m_editor == nullptr) {
        return;
    }
    // The frame belongs to this window's scene, whichever scene the
    // application has current.
    KRVScene* scene = m_editor->inq_scene();
    TrimmedXSheetConverter* trims = converter_of(scene);
    // Without a converter trimmed frame 12 is real frame 12.
    const int real = trims != nullptr ? trims->inq_real_frame_nu(trimmed) : trimmed;
    UIKRVScene* ui = scene != nullptr ? scene->inq_ui_scene() : nullptr;
    // A null scene gives a null ui, so this return also protects the use of scene below.
    if (ui == nullptr) {
        return;
    }
    if (real < 1 || real > scene->inq_scene_length()) {
        show_frame_in_bar();
        return;
    }
    // The move goes through the scene's UI object rather than this window's set_current_frame. The
    // bar is then rewritten from the frame in force, not from the number typed.
    ui->set_current_frame(real, true, true);
    show_frame_in_bar();
}

void DrawingWindow_PBC::edit_command(int tag) {
    GlyphToolkit* toolkit = m_canvas->inq_camera()->inq_current_toolkit();
    if (toolkit != nullptr) {
        toolkit->execute_command(tag);
    }
}

void DrawingWindow_PBC::fit_camera(bool apply) {
    CameraGlyph* camera = m_canvas->inq_camera();
    const KRVRectangle visible = camera->inq_visible_rect();
    const double w = visible.inq_width();
    const double h = visible.inq_height();
    // A visible area of 950.4 x 475.2 gives z = 0.5 and the corner (-950.4, -475.2), which puts
    // the origin in the middle. The shorter side sets the zoom.
    const double z = std::min(w, h) / 950.4;
    // An area without width or height gives z = 0, which must not reach the divisions below.
    if (!apply || z <= 0) {
        return;
    }
    camera->set_zoom(-w / (2 * z), -h / (2 * z), z, false);
    camera->clear_zoom_stack();
}

void DrawingWindow_PBC::keep_canvas_view() {
    if (m_editor == nullptr) {
        return;
    }
    CameraGlyph* camera = m_canvas->inq_camera();
    // On the first call no view is saved yet (width 0), so the camera stays as it is and its view
    // is only recorded. Later calls, such as after a resize of the frame, zoom back to the saved
    // view first.
    if (m_editor->inq_canvas_view().inq_width() > 0) {
        camera->zoom_to_screen_rect(m_editor->inq_canvas_view(), 0);
    }
    // Saves what the camera shows now, which may differ from the rectangle asked for.
    m_editor->set_canvas_view(camera->inq_visible_rect());
}

void DrawingWindow_PBC::inq_overlay_flags(bool& crosshair, bool& action_safe,
                                          bool& title_safe) const {
    // Without an editor the three arguments keep their values, so the caller must set them
    // beforehand.
    if (m_editor != nullptr) {
        crosshair = m_editor->inq_show_crosshair();
        action_safe = m_editor->inq_show_action_safe();
        title_safe = m_editor->inq_show_title_safe();
    }
}

// The reverse of the conversion in go_to_trimmed_frame; 0 means no scene is shown.
int DrawingWindow_PBC::inq_trimmed_frame() const {
    if (m_editor == nullptr) {
        return 0;
    }
    TrimmedXSheetConverter* trims = converter_of(m_editor->inq_scene());
    const int real = m_editor->inq_real_frameno();
    return trims != nullptr ? trims->inq_trimmed_frame_nu(real) : real;
}

void DrawingWindow_PBC::reset_view() {
    // Pairs each box mode with the equal tag mode again. Only the memory is reset; the modes in
    // force in the editor stay.
    m_tag_modes[0] = 0;
    m_tag_modes[1] = 1;
    m_tag_modes[2] = 2;
    fit_camera(true);
}

void DrawingWindow_PBC::sync_toolkit_bar() {
    Toolkit_PBC* current = m_canvas != nullptr ? m_canvas->inq_toolkit() : nullptr;
    if (current == m_shown_toolkit) {
        return;
    }
    // Stored before the call, so a nested sync during show_toolkit_bar finds nothing to do. The
    // comparison above also makes it cheap to call from every update.
    m_shown_toolkit = current;
    show_toolkit_bar(current);
}

void DrawingWindow_PBC::sync_toolkit_bar_of(GraphicCanvas_PBC* canvas) {
    // A canvas in another kind of window fails the cast and is ignored.
    auto* window =
        canvas != nullptr ? dynamic_cast<DrawingWindow_PBC*>(canvas->inq_window()) : nullptr;
    if (window != nullptr) {
        window->sync_toolkit_bar();
    }
}

void DrawingWindow_PBC::show_toolkit_bar(Toolkit_PBC*) {}

void DrawingWindow_PBC::update() {
    sync_toolkit_bar();
    // Forced interactive mode lasts while a drag is going on. It is switched off before the canvas
    // update below, so that update already works without it.
    if (m_editor != nullptr &&
        (KRVApp_PBC::the_krv_app == nullptr || !KRVApp_PBC::the_krv_app->inq_doing_drag())) {
        m_editor->set_force_interactive(false);
    }
    GraphicWindow::update();
    m_canvas->update();
}

void DrawingWindow_PBC::became_main() {
    GraphicWindow::became_main();
    // Takes the owner's scene, not the editor's, so this also works before set_scene has made an
    // editor.
    KRVScene* scene = m_owner != nullptr ? m_owner->inq_scene() : nullptr;
    UIKRVScene* ui = scene != nullptr ? scene->inq_ui_scene() : nullptr;
    if (ui != nullptr) {
        ui->become_main();
    }
}

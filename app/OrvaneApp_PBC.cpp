/*
 * Carries out the application's commands and keeps the list of open scenes. menu_command turns a
 * tag into a call on the current scene's windows, sheet display or graph, reached through
 * m_current_ui_scene, which is null when no scene is current. A scene joins m_open_scenes in
 * new_scene or load_scene, both ending in finish_opening, and leaves it in destroy_scene, which
 * also deletes it. Closing and quitting share check_for_saving_before_closing, which saves through
 * save_current_scene. scene_became_main keeps the replay panel and the inspector in step with the
 * current scene.
 */
#include "app/OrvaneApp_PBC.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "app/OrvaneColourPrefs.h"
#include "app/OrvaneSelectionController.h"
#include "app/RenderedFramesWatcher.h"
#include "app/UIKRVScene.h"
#include "app/WindowLayoutShotbox.h"
#include "app/coversheet/CoverSheetWindow_qt.h"
#include "app/replay/ReplayPanel_PBC.h"
#include "batch/BatchRenderSubmit.h"
#include "batch/BatchSceneInfo.h"
#include "compositor/affine/CNodeCamera.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/ui/RepositoryWindow.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "drawwindow/DWRenderGlyph.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/ColourPanel_PBC.h"
#include "platform/panelkit/FileFinder.h"
#include "platform/panelkit/FileOpenPanel.h"
#include "platform/panelkit/FilePanelFolders.h"
#include "platform/panelkit/FileSavePanel.h"
#include "platform/panelkit/InspectorWindow_PBC.h"
#include "platform/panelkit/KRVCmdUI.h"
#include "platform/panelkit/KRVWindow_PBC.h"
#include "platform/panelkit/RedrawController.h"
#include "platform/rasterkit/CMSBitmapProvider.h"
#include "platform/rasterkit/ColourManager.h"
#include "scene/KRVScene.h"
#include "scene/SceneFolderStamp.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/ColumnTimingBatch.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetFinder.h"
#include "xsheet/ui/XSheetWindow_qt.h"

namespace {

// The column's display, then every display below it, in display order.
void add_column_and_tracks(DisplayColumn* column, std::vector<DisplaySubColumn*>& out) {
    // Parents come before their children: a column holding track A and a nested column B with
    // track C gives column, A, B, C. The nested column is pushed by its own call, so it appears
    // once.
    out.push_back(column);
    for (KRVObject* o : column->inq_sub_column_list()) {
        auto* child = static_cast<DisplaySubColumn*>(o);
        if (auto* nested = dynamic_cast<DisplayColumn*>(child)) {
            add_column_and_tracks(nested, out);
        } else {
            out.push_back(child);
        }
    }
}

// The column is initialised and put in the sheet before it gets its title and its track, and the
// track is initialised before it joins the column.
void add_titled_column(XSheet* sheet, const char* title, SubColumn* track) {
    auto* column = new Column();
    column->init_after_construction();
    sheet->add_column(column, nullptr);
    column->set_header_text(KRVString(title));
    track->init_after_construction();
    column->add_sub_column(track, nullptr);
}

}  // namespace

OrvaneApp_PBC::OrvaneApp_PBC() {
    // Input may change the sheets and graphs the drawing windows' render
    // workers read: they stop before it is delivered.
    set_input_gate([] { DWRenderGlyph::hold_renders(); });
}

OrvaneApp_PBC::~OrvaneApp_PBC() {
    // The gate is emptied before the scenes are torn down, so input arriving from here on no
    // longer calls hold_renders.
    set_input_gate({});
    // Scenes still open when the application goes (a program that never
    // quit through quit_app) go first, while the main frame holding their
    // windows still exists.
    while (!m_open_scenes.empty()) {
        // destroy_scene takes the scene off the list, which is what ends this loop. The scene
        // opened last goes first.
        destroy_scene(m_open_scenes.back());
    }
    m_current_ui_scene = nullptr;
}

OrvaneApp_PBC* OrvaneApp_PBC::inq_orvane_app() {
    // Null when no application is running yet or when it is of another kind, so callers must test
    // the result.
    return dynamic_cast<OrvaneApp_PBC*>(the_krv_app);
}

void OrvaneApp_PBC::common_init() {
    m_current_ui_scene = nullptr;
}

// --- Framework hooks ---------------------------------------------------------

void OrvaneApp_PBC::app_did_init() {
    ColourManager* colours = inq_colour_manager();
    colours->set_output_profile_for_host_monitor(true);
    // A failure here is only reported. The bitmap provider is installed all the same and start-up
    // goes on.
    if (colours->inq_error_state() != 0) {
        const KRVString message =
            KRVString("Warning: failed to initialise the color management system: ") +
            colours->inq_error_msg() + KRVString(".");
        run_alert_panel(message.c_str());
    }
    CMSBitmapProvider::install();
}

bool OrvaneApp_PBC::about_to_terminate() {
    // Returns whether the application may quit. With nothing unsaved no question is put and the
    // base class decides alone.
    int unsaved = 0;
    for (UIKRVScene* ui : m_open_scenes) {
        unsaved += ui->inq_needs_saving() ? 1 : 0;
    }
    if (unsaved >= 1) {
        const KRVString message =
            unsaved == 1 ? KRVString("One scene has unsaved changes.")
                         : KRVString(std::to_string(unsaved) + " scenes have unsaved changes.");
        const int answer = run_alert_panel(message.c_str(), "Quitting Orvane", "Review Unsaved",
                                           "Quit Anyway", "Cancel");
        // Cancel stops the quit. "Quit Anyway" matches neither this test nor the next, so it goes
        // straight on to the base class with the changes unsaved.
        if (answer == -1) {
            return false;
        }
        if (answer == 1) {
            // A copy: a question never closes a scene, but stay safe.
            const std::vector<UIKRVScene*> scenes = m_open_scenes;
            for (UIKRVScene* ui : scenes) {
                // The first cancelled question or failed save stops the quit. Scenes already saved
                // in this round stay saved, and none has been closed, so the user is left with all
                // of them open. A scene without changes passes without a question.
                if (!check_for_saving_before_closing(ui, KRVString("Quitting Orvane"))) {
                    return false;
                }
            }
        }
    }
    return KRVApp::about_to_terminate();
}

void OrvaneApp_PBC::terminated() {
    // Without questions: about_to_terminate has asked them.
    while (!m_open_scenes.empty()) {
        // Leaves the list empty, so the same loop in the destructor finds nothing to do after a
        // normal quit.
        destroy_scene(m_open_scenes.back());
    }
    m_current_ui_scene = nullptr;
    // The panel lives to the end of the process and is never deleted: its
    // last replay's frames go now.
    if (ReplayPanel_PBC* replay = ReplayPanel_PBC::inq_replay_panel(false)) {
        replay->discard_replay_frames();
    }
    KRVApp::terminated();
}

bool OrvaneApp_PBC::accept_another_file() {
    return true;
}

bool OrvaneApp_PBC::open_file_from_workspace(const char* path, const char*) {
    // A null path is answered with true without loading anything. For a real path the answer is
    // true as well, whatever load_scene returned.
    if (path == nullptr) {
        return true;
    }
    // load_scene brings a folder that is open already to the front.
    busy_cursor(true);
    load_scene(KRVString(path));
    busy_cursor(false);
    return true;
}

void OrvaneApp_PBC::quit_app() {}

void OrvaneApp_PBC::orderfront_colour_prefs_panel() {}

KRVRectangle OrvaneApp_PBC::inq_main_frame_place() const {
    return KRVRectangle();
}

void OrvaneApp_PBC::move_main_frame(const KRVRectangle&) {}

Vector2 OrvaneApp_PBC::inq_client_area_size() const {
    return Vector2(0, 0);
}

void OrvaneApp_PBC::orderfront_dual_screen_prefs_panel() {}

bool OrvaneApp_PBC::inq_carries_out(int command_id) {
    // A list of exceptions: an id not named here counts as carried out. The last test shuts out
    // 51043 to 51049, both ends included, so 51042 and 51050 still answer true.
    switch (command_id) {
        case 51003:  // Ctrl+A: no window takes it
        case 51032:  // Make New Level
        case 51051:  // Load Sound
        case 51052:  // Load Pencil Test
        case 51055:  // Naming
            return false;
        default:
            // The Palette menu belongs to the ink-and-paint program.
            return command_id < 51043 || command_id > 51049;
    }
}

void OrvaneApp_PBC::update_command_ui(KRVCmdUI& cmd) {
    if (!inq_carries_out(cmd.inq_id())) {
        // The early return matters: the base class does not get to see an item that is greyed
        // here.
        cmd.enable(false);
        return;
    }
    // Print goes to the window in front; the drawing window has nothing to
    // print, so with it in front the item is greyed rather than silent.
    if (cmd.inq_id() == 57607) {
        // With no main window the cast gives null too, so Print is then enabled here. The base
        // class still sees the item afterwards.
        cmd.enable(dynamic_cast<DrawingWindow_PBC*>(KRVWindow_PBC::inq_main_window()) == nullptr);
    }
    KRVApp::update_command_ui(cmd);
}

// --- Services ----------------------------------------------------------------

KRVScene* OrvaneApp_PBC::inq_current_scene() const {
    // The lookups below build on this one and pass the null on, so a caller needs one test of the
    // final result and not one for each step.
    return m_current_ui_scene != nullptr ? m_current_ui_scene->inq_scene() : nullptr;
}

XSheet* OrvaneApp_PBC::inq_current_xsheet() const {
    KRVScene* scene = inq_current_scene();
    return scene != nullptr ? scene->inq_xsheet() : nullptr;
}

XSheetWindow* OrvaneApp_PBC::inq_current_xsheet_window() const {
    return m_current_ui_scene != nullptr ? m_current_ui_scene->inq_xsheet_window() : nullptr;
}

ChangeMngr* OrvaneApp_PBC::inq_change_manager() const {
    return m_current_ui_scene != nullptr ? m_current_ui_scene->inq_change_manager() : nullptr;
}

RepositoryWindow* OrvaneApp_PBC::inq_repository_window() const {
    return RepositoryWindow::inq_repository_window();
}

void OrvaneApp_PBC::add_change_event(ChangeEvt* evt) {
    if (m_current_ui_scene != nullptr) {
        m_current_ui_scene->add_change_event(evt);
    }
}

void OrvaneApp_PBC::end_change(const char* label) {
    if (m_current_ui_scene != nullptr) {
        m_current_ui_scene->end_change(label);
    }
}

bool OrvaneApp_PBC::can_undo(KRVString* label) const {
    return m_current_ui_scene != nullptr && m_current_ui_scene->can_undo(label);
}

bool OrvaneApp_PBC::can_redo(KRVString* label) const {
    return m_current_ui_scene != nullptr && m_current_ui_scene->can_redo(label);
}

void OrvaneApp_PBC::undo() {
    if (m_current_ui_scene == nullptr) {
        return;
    }
    m_current_ui_scene->undo();
    if (XSheetWindow* window = inq_current_xsheet_window()) {
        // An undo changes the scene just as an edit does, so the sheet's window is marked edited.
        // redo does the same, and neither compares the result with what was last saved.
        window->set_document_edited(true);
    }
}

void OrvaneApp_PBC::redo() {
    if (m_current_ui_scene == nullptr) {
        return;
    }
    m_current_ui_scene->redo();
    if (XSheetWindow* window = inq_current_xsheet_window()) {
        window->set_document_edited(true);
    }
}

void OrvaneApp_PBC::scene_became_main(UIKRVScene* ui_scene) {
    // The order matters. Without a new scene, the replay panel lets go while the old one is still
    // current. With a new scene, the panel follows only after m_current_ui_scene has changed,
    // because follow_scene is not told which scene is meant.
    ReplayPanel_PBC* replay = ReplayPanel_PBC::inq_replay_panel(false);
    if (replay != nullptr && ui_scene == nullptr) {
        replay->detach_scene();
    }
    m_current_ui_scene = ui_scene;
    // The inspector is asked for only when it exists already, so a change of scene does not reach
    // for one that nobody has opened.
    if (InspectorWindow_PBC::inq_exists()) {
        InspectorWindow_PBC::inq_inspector_window()->set_need_update();
    }
    if (replay != nullptr && ui_scene != nullptr) {
        replay->follow_scene();
    }
}

void OrvaneApp_PBC::set_print_page_size(double height, double width) {
    // The height comes first in the argument list. Both values are stored for the whole window
    // class before any open window is told, so a window that reads them when notified finds the
    // new pair and not one new and one old value.
    SceneGraphWindow::set_graph_print_page_height(height);
    SceneGraphWindow::set_graph_print_page_width(width);
    for (UIKRVScene* ui : m_open_scenes) {
        if (SceneGraphWindow* window = ui->inq_graph_window()) {
            window->print_page_size_changed();
        }
    }
}

DrawingWindow* OrvaneApp_PBC::inq_open_drawing_window() const {
    // Finds the drawing window without making one: inq_window may answer null, unlike
    // inq_drawing_window, which orderfront_drawing_window uses. The functions below therefore do
    // nothing until the window has been opened once.
    if (m_current_ui_scene == nullptr || inq_current_xsheet_window() == nullptr) {
        return nullptr;
    }
    SwatchManager* swatches = m_current_ui_scene->inq_swatch_manager();
    return swatches != nullptr ? swatches->inq_window() : nullptr;
}

void OrvaneApp_PBC::refresh_draw_window() {
    if (DrawingWindow* window = inq_open_drawing_window()) {
        window->update();
        RedrawController::inq_redraw_controller()->redraw();
    }
}

void OrvaneApp_PBC::set_dw_interactive(unsigned int node_id) {
    DrawingWindow* window = inq_open_drawing_window();
    DWSceneEditor* editor = window != nullptr ? window->inq_editor() : nullptr;
    if (editor != nullptr) {
        // The forced state stays on until finish_dw_interactive turns it off, so the two calls
        // belong together. The editor is told of the change after the state is set, here and
        // there.
        editor->set_force_interactive(true, node_id);
        editor->view_interactive_changed();
    }
}

void OrvaneApp_PBC::finish_dw_interactive() {
    DrawingWindow* window = inq_open_drawing_window();
    DWSceneEditor* editor = window != nullptr ? window->inq_editor() : nullptr;
    if (editor != nullptr) {
        editor->set_force_interactive(false);
        editor->view_interactive_changed();
        // Leaving the forced state also redraws at once, which set_dw_interactive does not do, so
        // the picture is brought up to date when the interaction ends.
        window->update();
        RedrawController::inq_redraw_controller()->redraw();
    }
}

void OrvaneApp_PBC::finished_sub_toolkit_edit() {
    DrawingWindow* window = inq_open_drawing_window();
    if (DWSceneEditor* editor = window != nullptr ? window->inq_editor() : nullptr) {
        // Cleared before the editor hears about the selection, so that it handles the selection
        // with no toolkit active.
        editor->clear_active_toolkit();
        editor->graph_selection_changed();
    }
}

// --- Commands ----------------------------------------------------------------

void OrvaneApp_PBC::menu_command(int tag) {
    // A replay generation may be using the scene: such commands run after it.
    if (ReplayPanel_PBC::command_waits_for_generation(tag) &&
        ReplayPanel_PBC::defer_while_generating([this, tag] { menu_command(tag); })) {
        return;
    }
    // Both are null without a current scene, and the sheet window may be missing on its own. The
    // cases that use them test them first, so such a command then does nothing.
    XSheetWindow* window = inq_current_xsheet_window();
    DisplayXSheet* display =
        m_current_ui_scene != nullptr ? m_current_ui_scene->inq_display_xsheet() : nullptr;
    switch (tag) {
        case 101:
            open_scene();
            break;
        case 102:
            // The flag tells a plain save from Save As, which tag 103 asks for with true.
            save_current_scene(false);
            break;
        case 103:
            save_current_scene(true);
            break;
        case 104:
            revert_to_saved();
            break;
        case 105:
            close_current_scene();
            break;
        case 106:
            new_scene();
            break;
        case 107:
            quit_app();
            break;
        case 110:
            if (m_current_ui_scene != nullptr) {
                m_current_ui_scene->iconize();
            }
            break;
        case 111:
            if (m_current_ui_scene != nullptr) {
                m_current_ui_scene->deiconize();
            }
            break;
        case 112:
            orderfront_colour_prefs_panel();
            break;
        case 114:
            output_current_scene();
            break;
        case 116:
            orderfront_dual_screen_prefs_panel();
            break;
        case 117:
            ColourPanel_PBC::inq_colour_panel()->show();
            break;
        case 120:
            if (window != nullptr) {
                window->print();
            }
            break;
        case 201:
            orderfront_drawing_window();
            break;
        case 202:
            orderfront_inspector_window();
            break;
        case 203:
            orderfront_graph_window();
            break;
        case 204:
            orderfront_repository_window();
            break;
        case 205:
            orderfront_xsheet_window();
            break;
        case 206:
            orderfront_cover_sheet();
            break;
        case 207:
            orderfront_replay_panel();
            break;
        case 209:
            orderfront_asset_panel();
            break;
        case 211:
            orderfront_console();
            break;
        case 301:
            undo();
            break;
        case 302:
            redo();
            break;
        case 320:
            XSheetFinder::inq_finder()->show_dialog();
            break;
        case 321:
            XSheetFinder::inq_finder()->find(1);
            break;
        case 322:
            XSheetFinder::inq_finder()->find(-1);
            break;
        case 323:
            XSheetFinder::inq_finder()->find_reserved();
            break;
        case 324:
            XSheetFinder::inq_finder()->find_reserved_2();
            break;
        case 350:
        case 351:
        case 352:
        case 353:
        case 354:
        case 355:
        case 356:
        case 357:
            // The eight timing tags go on unchanged: do_timing derives the number of frames from
            // the tag itself.
            do_timing(tag);
            break;
        case 701:
        case 702:
        case 703:
        case 704:
        case 705:
        case 706:
        case 707:
        case 708:
        case 709:
        case 710:
        case 711:
            // One test for the window serves all eleven tags of this group, so the inner switch
            // can use it freely.
            if (window == nullptr) {
                break;
            }
            switch (tag) {
                case 701:
                    window->add_empty_column();
                    break;
                case 702:
                    window->add_east_west_sub_column();
                    break;
                case 703:
                    window->add_north_south_sub_column();
                    break;
                case 704:
                case 705:
                case 706:
                    // The argument comes from the tag: 704 passes 2, 705 passes 3 and 706 passes
                    // 4. Renumbering these tags would change what is passed.
                    window->add_numeric_sub_column(tag - 702);
                    break;
                case 707:
                    window->add_notes_sub_column();
                    break;
                case 708:
                    window->add_doping_sub_column();
                    break;
                case 709:
                    window->add_artwork_sub_column();
                    break;
                case 710:
                    window->add_colour_sub_column();
                    break;
                default:
                    // Only 711 can arrive here, since the outer labels let no other tag through. A
                    // tag added to the outer list needs its own case above, or it would add a
                    // frame number track.
                    window->add_frame_number_sub_column();
                    break;
            }
            break;
        case 717:
        case 718:
        case 721:
        case 722:
            if (window != nullptr) {
                // 717 and 718 act on the selected columns, 721 and 722 on the others. In each pair
                // the lower tag passes true and the higher one false.
                if (tag == 717 || tag == 718) {
                    window->hide_selected_columns(tag == 717);
                } else {
                    window->hide_unselected_columns(tag == 721);
                }
            }
            break;
        case 719:
            if (window != nullptr) {
                window->show_all_columns();
            }
            break;
        case 720:
            if (window != nullptr) {
                window->show_selected_columns();
            }
            break;
        case 723:
            if (window != nullptr) {
                window->hide_header_area();
            }
            break;
        case 724:
            if (window != nullptr) {
                window->show_header_area();
            }
            break;
        case 725:
            if (window != nullptr) {
                window->load_motion_data();
            }
            break;
        case 726:
            if (window != nullptr) {
                window->save_motion_data();
            }
            break;
        case 727:
            enable_selected(true);
            break;
        case 728:
            enable_selected(false);
            break;
        case 729:
            if (display != nullptr) {
                display->hide_empty_sub_columns(true);
            }
            break;
        case 730:
            if (display != nullptr) {
                display->hide_empty_sub_columns(false);
            }
            break;
        case 731:
            if (display != nullptr) {
                display->show_empty_sub_columns();
            }
            break;
        case 733:
            if (window != nullptr) {
                window->save_column_preferences();
            }
            break;
        case 734:
            if (display != nullptr) {
                display->remove_contents();
            }
            break;
        case 735:
            if (display != nullptr) {
                display->ring_unring_selected_cells();
            }
            break;
        case 736:
            if (display != nullptr) {
                display->set_selected_cells_blank();
            }
            break;
        case 737:
            if (display != nullptr) {
                display->set_selected_cells_hold();
            }
            break;
        case 738:
            if (display != nullptr) {
                display->set_selected_cells_inbetween();
            }
            break;
        case 739:
            ungroup_all();
            break;
        default:
            // Tags not handled above are left to the base class.
            KRVApp::menu_command(tag);
            break;
    }
}

void OrvaneApp_PBC::do_timing(int tag) {
    XSheetWindow* window = inq_current_xsheet_window();
    if (m_current_ui_scene == nullptr || window == nullptr) {
        return;
    }
    // Indexed by tag - 350: 351 gives 1, 353 gives 3 and 355 gives 8. The leading 0 only fills the
    // place of 350, which is dealt with before the table is read.
    static constexpr int steps[] = {0, 1, 2, 3, 4, 8};
    std::vector<DisplaySubColumn*> whole;
    // A selected track comes before a selected column. Only when neither is found does the command
    // fall to the cells of the current track, at the end of this function.
    if (DisplaySubColumn* track = window->find_selected_display_sub_column()) {
        whole.push_back(track);
    } else if (DisplayXSheet* sheet = window->inq_display_xsheet()) {
        // A column chosen by its name header is retimed as a whole, just as
        // a track chosen by its own header: its own keys and every track's.
        if (DisplayColumn* column = sheet->find_first_selected_column()) {
            add_column_and_tracks(column, whole);
        }
    }
    if (!whole.empty()) {
        // Automatic timing is asked of the first entry alone, which for a column is the column's
        // own display, and it returns before a batch is made.
        if (tag == 350) {
            whole.front()->time_col_auto();
            return;
        }
        // One step for the whole column, one question about its length.
        ColumnTimingBatch batch;
        // The batch is made before the first track is retimed and recorded after the last, so all
        // the changes of this loop fall within its life. For tag 353 each track in the list is
        // timed with the number 3.
        for (DisplaySubColumn* track : whole) {
            if (tag >= 351 && tag <= 355) {
                track->time_col_by_number(steps[tag - 350]);
            } else if (tag == 356) {
                track->time_col_reverse();
            } else if (tag == 357) {
                track->randomize_drawings(true);
            }
        }
        batch.record();
    } else if (DisplaySubColumn* current = window->find_current_display_sub_column()) {
        // No whole track or column is chosen, so the same tags act on the selection within the
        // current track. Tag 357 has no counterpart here and does nothing.
        if (tag == 350) {
            current->time_selecion_auto();
        } else if (tag >= 351 && tag <= 355) {
            current->time_selecion_by_number(steps[tag - 350]);
        } else if (tag == 356) {
            current->time_selection_reverse();
        }
    }
}

void OrvaneApp_PBC::orderfront_drawing_window() {
    // The drawing window is made on first use by its holder; until it exists
    // there is nothing to bring forward.
    if (m_current_ui_scene != nullptr) {
        m_current_ui_scene->inq_swatch_manager()->inq_drawing_window();
    }
}

void OrvaneApp_PBC::orderfront_inspector_window() {
    // The inspector comes forward even when no scene is open. With one, its selection controller
    // is marked for an update as well, so that what is shown can follow the present selection.
    InspectorWindow_PBC::inq_inspector_window()->order_to_front();
    if (m_current_ui_scene != nullptr) {
        m_current_ui_scene->inq_sel_contl()->set_need_update();
    }
}

void OrvaneApp_PBC::orderfront_graph_window() {
    if (m_current_ui_scene != nullptr) {
        m_current_ui_scene->inq_graph_window()->make_key_and_order_to_front();
    }
}

void OrvaneApp_PBC::orderfront_xsheet_window() {
    if (m_current_ui_scene != nullptr) {
        m_current_ui_scene->inq_xsheet_window()->make_key_and_order_to_front();
    }
}

void OrvaneApp_PBC::orderfront_cover_sheet() {
    if (m_current_ui_scene != nullptr) {
        m_current_ui_scene->inq_cover_sheet_window()->make_key_and_order_to_front();
    }
}

void OrvaneApp_PBC::orderfront_replay_panel() {
    if (m_current_ui_scene != nullptr) {
        // The one place that passes true. The others pass false and take null to mean that there
        // is no panel to tell.
        if (ReplayPanel_PBC* replay = ReplayPanel_PBC::inq_replay_panel(true)) {
            replay->open_panel();
        }
    }
}

void OrvaneApp_PBC::orderfront_repository_window() {
    // Needs no current scene, unlike the sheet, graph and cover sheet windows, which belong to
    // one.
    RepositoryWindow::inq_repository_window()->make_key_and_order_to_front();
}

void OrvaneApp_PBC::orderfront_multiplane_window() {}

void OrvaneApp_PBC::orderfront_asset_panel() {}

void OrvaneApp_PBC::orderfront_console() {}

void OrvaneApp_PBC::enable_selected(bool enable) {
    if (m_current_ui_scene != nullptr) {
        m_current_ui_scene->inq_graph_window()->enable_selected(enable);
    }
}

void OrvaneApp_PBC::ungroup_all() {
    if (m_current_ui_scene != nullptr) {
        m_current_ui_scene->inq_graph_window()->ungroup_all();
    }
}

// --- Scene commands ----------------------------------------------------------

KRVScene* OrvaneApp_PBC::inq_new_scene() {
    // Builds the contents of a fresh scene and no windows: two titled columns in the sheet, and a
    // graph in which a camera feeds the root node. The caller takes the scene and has to wrap it
    // in a UIKRVScene, as new_scene does.
    KRVScene* scene = KRVScene::inq_unsetup_scene();
    XSheet* sheet = scene->inq_xsheet();
    add_titled_column(sheet, "FR", new FrameNumberSubColumn());
    add_titled_column(sheet, "Action", new NotesSubColumn());
    sheet->set_length(sheet->inq_scene_length());

    CNodeGraph* graph = scene->inq_graph();
    auto* output = new CNodeRostrum();
    output->init();
    output->add_to_graph(graph);
    // The node joins the graph before it is made the root.
    graph->set_root_node(output);
    auto* camera = new CNodeCamera();
    camera->init();
    camera->load_and_apply_column_preferences();
    // The camera's height is read after init and the column preferences have run, so it is the
    // height the node ends up with. A height of 40 puts the camera at y = -80.
    camera->set_position(Vector2(0, -2 * camera->inq_height()));
    camera->add_to_graph(graph);
    // Both ends must be in the graph by now. The first output of the camera goes to the first
    // input of the root node.
    graph->make_connection(camera->inq_outputs()->inq_channel(0),
                           output->inq_inputs()->inq_channel(0), true);
    return scene;
}

void OrvaneApp_PBC::new_scene() {
    KRVScene* scene = inq_new_scene();
    auto* ui = new UIKRVScene(scene);
    // Set before finish_opening, which takes its scene from this member and does not test it for
    // null.
    m_current_ui_scene = ui;
    m_open_scenes.push_back(ui);
    scene_became_main(ui);
    // Marks the contents just built as saved, in the scene and in its UI, so that an untouched new
    // scene does not start out with changes to ask about.
    scene->set_just_saved();
    ui->scene_saved();
    finish_opening();
}

void OrvaneApp_PBC::open_scene() {
    FileOpenPanel panel("Open Scene");
    panel.set_file_extension("scene");
    panel.set_directory(m_scene_folder);
    panel.set_name(m_scene_name);
    if (!panel.run_modal({"scene"})) {
        return;
    }
    // Several scenes may be chosen. A file that fails to load does not stop the ones after it, and
    // the last one that loads ends up current.
    while (panel.next_filename()) {
        const KRVString path = panel.get_next_filename();
        busy_cursor(true);
        load_scene(path);
        busy_cursor(false);
    }
}

namespace {

// The same folder may be named through another path ("a/../b.scene", a
// link, a trailing '/'): folders are compared as the system resolves them.
// Nothing is the same as a folder that does not exist.
bool same_folder(const KRVString& a, const KRVString& b) {
    // A scene that was never saved has no path, so it matches nothing, not even another unsaved
    // one.
    if (a.is_null() || b.is_null()) {
        return false;
    }
    std::error_code error;
    // This form of equivalent reports trouble through the error code instead of throwing. A path
    // that cannot be examined thus counts as a different folder.
    return std::filesystem::equivalent(a.str(), b.str(), error) && !error;
}

// The open scene whose folder is the one at path, or null.
UIKRVScene* find_open_scene(const std::vector<UIKRVScene*>& scenes, const KRVString& path) {
    for (UIKRVScene* ui : scenes) {
        if (same_folder(path, ui->inq_scene()->inq_current_file())) {
            return ui;
        }
    }
    return nullptr;
}

// Shows the scene's windows again in front of every other scene's: the
// drawing window, the cover sheet (when they are shown) and the scene
// graph, then the exposure sheet, which becomes the key window.
void order_windows_to_front(UIKRVScene* ui) {
    KRVWindow_PBC* drawing =
        ui->inq_swatch_manager() != nullptr ? ui->inq_swatch_manager()->inq_window() : nullptr;
    // The drawing window may be null, hence the test in the loop. Iconized windows are restored
    // before any raising starts, so the order set below applies to all of them.
    KRVWindow_PBC* windows[] = {ui->inq_graph_window(), ui->inq_xsheet_window(), drawing};
    for (KRVWindow_PBC* window : windows) {
        if (window != nullptr && window->inq_is_iconized()) {
            window->deiconize();
        }
    }
    // Making the sheet key first: activating it may raise windows of the
    // scene that was in front (its windows follow the main one), which would
    // then cover a graph raised before it.
    ui->inq_xsheet_window()->make_key_and_order_to_front();
    if (drawing != nullptr && drawing->inq_is_visible()) {
        drawing->order_to_front();
    }
    // Asked first, so that the cover sheet window is not fetched for a scene that has none.
    if (ui->inq_has_cover_sheet_window()) {
        KRVWindow_PBC* cover = ui->inq_cover_sheet_window();
        if (cover->inq_is_visible()) {
            cover->order_to_front();
        }
    }
    ui->inq_graph_window()->order_to_front();
    // Raised a second time: the calls since it became key may have put other windows over it. The
    // last call wins, so the sheet ends up on top with the graph behind it.
    ui->inq_xsheet_window()->order_to_front();
}

}  // namespace

void OrvaneApp_PBC::remember_scene_folder(const KRVString& path) {
    // These two are where the panel in open_scene starts during this run. save_current_scene also
    // uses the folder for a scene that has no file yet.
    m_scene_folder = path.get_path();
    m_scene_name = path.get_file();
    // In the next run too, however the scene was met (named on the command
    // line, saved where it was): the scene panels start here, not where an
    // image was last chosen.
    KRVUIServices::FilePanel scenes;
    scenes.extensions.push_back(KRVString("scene"));
    FilePanelFolders::remember_kind(scenes, path);
}

bool OrvaneApp_PBC::find_if_file_already_loaded(const KRVString& path) const {
    return find_open_scene(m_open_scenes, path) != nullptr;
}

bool OrvaneApp_PBC::load_scene(const KRVString& path) {
    if (UIKRVScene* open = find_open_scene(m_open_scenes, path)) {
        // A second copy of an open scene would be saved over the first
        // one's saves without a word: the open one comes forward instead.
        m_current_ui_scene = open;
        order_windows_to_front(open);
        // Lets the replay panel and the inspector follow the scene just brought forward. It counts
        // as success although nothing was read from disk.
        scene_became_main(open);
        remember_scene_folder(open->inq_scene()->inq_current_file());
        return true;
    }
    KRVScene* scene = KRVScene::load_from_file(path, new FileFinder());
    // A failed load leaves the open scenes, the current scene and the remembered folder as they
    // were.
    if (scene == nullptr) {
        return false;
    }
    // Taken from the scene and not from the argument, so that what is remembered is the path the
    // scene itself holds.
    remember_scene_folder(scene->inq_current_file());
    auto* ui = new UIKRVScene(scene);
    m_current_ui_scene = ui;
    m_open_scenes.push_back(ui);
    finish_opening();
    return true;
}

void OrvaneApp_PBC::finish_opening() {
    // The last step for a new or loaded scene. The caller must have made it current first, since
    // there is no test for null here.
    UIKRVScene* ui = m_current_ui_scene;
    ui->update_window_titles();
    OrvaneColourPrefs::inq_global_prefs()->inq_window_layout_shotbox()->recall_layout(-1);
    ui->inq_graph_window()->clear_zoom(true);
    ui->inq_graph_window()->install_graph(ui);
    InspectorWindow_PBC* inspector = InspectorWindow_PBC::inq_inspector_window();
    // Clears out what the inspector showed for the scene before, then marks both it and the new
    // scene's selection controller, so that they fill in from the new scene.
    inspector->reset_tabs();
    inspector->show_blank_view();
    inspector->set_need_update();
    ui->inq_sel_contl()->set_need_update();
}

bool OrvaneApp_PBC::save_current_scene(bool save_as) {
    KRVScene* scene = inq_current_scene();
    if (scene == nullptr) {
        return false;
    }
    KRVString path = scene->inq_current_file();
    bool panel_shown = false;
    // A path of no or one character counts as unnamed, so a plain save of a new scene also brings
    // up the panel.
    if (save_as || path.length() < 2) {
        // Emptied so that a cancelled panel leaves it null, which the test after the panel takes
        // as "do not save".
        path = KRVString();
        FileSavePanel panel("Save Scene", "scene");
        // Save As asks its own question about an existing folder below.
        panel.set_ask_before_replacing(!save_as);
        // Beside the scene being saved, not inside it: a bare name then
        // makes a scene next to the others. A new scene starts where the
        // last scene was opened or saved.
        const KRVString start = !scene->inq_current_file().is_null()
                                    ? scene->inq_current_file().get_path()
                                    : m_scene_folder;
        if (panel.run_modal(start)) {
            path = panel.inq_filename();
        }
        panel_shown = true;
    }
    if (path.is_null()) {
        return false;
    }
    // A scene inside another scene's folder would be lost to Open, which
    // shows scene folders as documents, not as folders to look into.
    for (std::filesystem::path up = std::filesystem::path(path.str()).parent_path();
         !up.empty() && up != up.parent_path(); up = up.parent_path()) {
        // The walk begins at the parent, so the target's own ending is not looked at: "/w/b.scene"
        // passes, while "/w/a.scene/b.scene" is refused because of a.scene. It ends at the root,
        // whose parent is itself, or when a relative path runs out.
        if (up.extension() == ".scene") {
            const KRVString message = KRVString(
                                          "A scene cannot be saved inside another scene's "
                                          "folder (") +
                                      KRVString(up.string()) +
                                      KRVString("). Choose a place outside it.");
            run_alert_panel_with_default(0, message.c_str(), "Save Scene", "OK", nullptr);
            return false;
        }
    }
    // Only for Save As. When a plain save shows the panel, the panel has already asked about
    // replacing.
    if (save_as && inq_file_exists(path)) {
        const KRVString message = KRVString("File ") + path + KRVString(" Exists?");
        // Going on writes over the folder: Enter keeps it.
        if (run_alert_panel_with_default(0, message.c_str(), nullptr, "Save Changes", "Cancel") !=
            1) {
            return false;
        }
    }
    // True whenever the panel was shown, so a scene going to a newly chosen place is saved with
    // the flag set, and a plain save to its known folder without it.
    const bool write_all = panel_shown;
    // Someone else saving this folder since it was opened or last saved
    // here: writing now would silently undo their work. The scene asks
    // holding the folder's lock, so no save slips in after the question.
    std::function<bool()> may_write_over;
    if (same_folder(path, scene->inq_current_file())) {
        // Captures the scene by pointer, which is enough because it is called during save_to_file
        // below. For any other target folder the function stays empty and there is nothing to ask.
        may_write_over = [scene] {
            const KRVString message = scene->inq_current_file().get_file() +
                                      " was changed on disk since it was opened. Save over it?";
            return run_alert_panel_with_default(0, message.c_str(), nullptr, "Yes", "No") == 1;
        };
    }
    const bool saved = scene->save_to_file(path, write_all, true, false, may_write_over);
    if (saved) {
        // Reached only after a successful save: a failed one leaves the UI's saved state and the
        // remembered folder alone. The titles are brought up to date in both cases.
        m_current_ui_scene->scene_saved();
        remember_scene_folder(scene->inq_current_file());
    }
    m_current_ui_scene->update_window_titles();
    return saved;
}

bool OrvaneApp_PBC::check_for_saving_before_closing(UIKRVScene* ui_scene, const KRVString& title) {
    // True means the caller may go on and close. No scene, or one without changes, passes without
    // a question.
    if (ui_scene == nullptr || !ui_scene->inq_needs_saving()) {
        return true;
    }
    KRVString name = ui_scene->inq_scene()->inq_current_file().get_file();
    if (name.is_null()) {
        name = KRVString("Untitled");
    }
    const KRVString message = KRVString("Save changes to ") + name + KRVString("?");
    const int answer = run_alert_panel(message.c_str(), title.c_str(), "Save Changes",
                                       "Discard Changes", "Cancel");
    if (answer == -1) {
        return false;
    }
    if (answer == 1) {
        UIKRVScene* before = m_current_ui_scene;
        // save_current_scene knows only the current scene, and while quitting the scene asked
        // about may be another. It is made current for the length of the save and the former one
        // is put back, whether or not the save succeeded.
        m_current_ui_scene = ui_scene;
        const bool saved = save_current_scene(false);
        m_current_ui_scene = before;
        // A save that did not happen keeps the scene (and its changes) open.
        return saved;
    }
    // "Discard Changes" arrives here: nothing is written and closing may go on.
    return true;
}

namespace {

bool is_window_of(UIKRVScene* ui, const KRVWindow_PBC* window) {
    // Needed because the drawing window below may be null as well: without this test, no main
    // window at all would match a scene whose drawing window was never opened.
    if (window == nullptr) {
        return false;
    }
    const KRVWindow_PBC* drawing =
        ui->inq_swatch_manager() != nullptr ? ui->inq_swatch_manager()->inq_window() : nullptr;
    return window == ui->inq_xsheet_window() || window == ui->inq_graph_window() ||
           window == drawing ||
           (ui->inq_has_cover_sheet_window() && window == ui->inq_cover_sheet_window());
}

// The open scene whose window is the main window; else the scene opened
// last; null when none is open.
UIKRVScene* scene_in_front(const std::vector<UIKRVScene*>& scenes) {
    const KRVWindow_PBC* main = KRVWindow_PBC::inq_main_window();
    for (UIKRVScene* ui : scenes) {
        if (is_window_of(ui, main)) {
            return ui;
        }
    }
    return scenes.empty() ? nullptr : scenes.back();
}

}  // namespace

bool OrvaneApp_PBC::close_current_scene() {
    UIKRVScene* ui = m_current_ui_scene;
    if (ui == nullptr) {
        return false;
    }
    // A cancel or a failed save ends here with the scene still open and current.
    if (!check_for_saving_before_closing(ui, KRVString("Closing Scene"))) {
        return false;
    }
    clear_keyboard_focus();
    // Takes the scene off m_open_scenes too, so the search for the scene in front looks only at
    // the ones that remain.
    destroy_scene(ui);
    m_current_ui_scene = nullptr;
    // The window left in front belongs to a scene still open: that scene is
    // current, or the menu commands would reach no scene while its window
    // shows, and clicking that window again would not say so (it is main
    // already).
    scene_became_main(scene_in_front(m_open_scenes));
    // With no scene left, the call above was given null and has detached the replay panel from its
    // scene. Now the panel itself is closed.
    if (m_open_scenes.empty()) {
        if (ReplayPanel_PBC* replay = ReplayPanel_PBC::inq_replay_panel(false)) {
            replay->close_panel();
        }
    }
    return true;
}

void OrvaneApp_PBC::destroy_scene(UIKRVScene* ui) {
    // Puts no question, so callers that must protect changes ask first. The watchers are closed
    // and the replay panel is detached while the windows and the scene still exist.
    ui->close_watchers();
    if (ui == m_current_ui_scene) {
        if (ReplayPanel_PBC* replay = ReplayPanel_PBC::inq_replay_panel(false)) {
            replay->detach_scene();
        }
    }
    m_open_scenes.erase(std::remove(m_open_scenes.begin(), m_open_scenes.end(), ui),
                        m_open_scenes.end());
    // Fetched now because it can no longer be asked for once the UI is deleted. The UI goes before
    // the scene, since it was built on the scene and its windows show it.
    KRVScene* scene = ui->inq_scene();
    delete ui;
    if (m_current_ui_scene == ui) {
        m_current_ui_scene = nullptr;
    }
    delete scene;
}

void OrvaneApp_PBC::output_current_scene() {
    KRVScene* scene = inq_current_scene();
    if (scene == nullptr) {
        return;
    }
    BatchRenderSubmit* submitter = inq_batch_render_submit();
    if (submitter == nullptr) {
        run_alert_panel(
            "Unable to load Batch Submission Plug-in\nContact your System Administrator");
        return;
    }
    // The job works from a scratch file, not from the scene's own, so changes not yet saved are
    // rendered too. When this file cannot be written, nothing is submitted.
    const KRVString path = scene->inq_scratch_file();
    if (!scene->save_to_file(path, true, false, true)) {
        return;
    }
    const int length = scene->inq_scene_length();
    // Frames count from 1 and the whole scene is selected: a length of 100 gives 1 to 100.
    BatchSceneInfo info(path, 1, length);
    info.set_selected_range(1, length);
    // The whole scene is the starting value, which stands when there is no sheet. Otherwise the
    // sheet is given both variables to fill in its own range.
    int first = 1;
    int last = length;
    if (XSheet* sheet = inq_current_xsheet()) {
        sheet->inq_key_range(&first, &last);
    }
    info.set_key_range(first, last);
    // The name goes to the watcher only. The job itself is known by the scratch path.
    KRVString name = scene->inq_current_file().get_file();
    if (name.is_null()) {
        name = KRVString("Untitled");
    }
    if (submitter->submit_render_job(path, info)) {
        // The watcher hears of both outcomes. Only an accepted job comes with a frame range, as a
        // refused one will deliver no frames.
        inq_rendered_frames_watcher()->job_handed_over(submitter, path, name, 1, length);
    } else {
        inq_rendered_frames_watcher()->job_refused(submitter, path, name);
    }
}

RenderedFramesWatcher* OrvaneApp_PBC::inq_rendered_frames_watcher() {
    // Made at the first job and kept for later ones, so one watcher follows all the jobs of this
    // run. The application owns it and callers must not delete it.
    if (!m_rendered_frames) {
        m_rendered_frames = std::make_unique<RenderedFramesWatcher>();
    }
    return m_rendered_frames.get();
}

void OrvaneApp_PBC::revert_to_saved() {}

BatchRenderSubmit* OrvaneApp_PBC::inq_batch_render_submit() {
    return BatchRenderSubmit::inq_batch_render_submit();
}

void OrvaneApp_PBC::clear_keyboard_focus() {}

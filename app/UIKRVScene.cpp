#include "app/UIKRVScene.h"

#include <algorithm>

#include "app/OrvaneApp_PBC.h"
#include "app/OrvaneSelectionController.h"
#include "app/SceneWatcher.h"
#include "app/coversheet/CoverSheetWindow_qt.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "coversheet/CoverSheet.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/InspectorWindow_PBC.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "scene/KRVScene.h"
#include "xsheet/model/ChangeMarkCount.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetCellEditor.h"
#include "xsheet/ui/XSheetWindow_qt.h"

UIKRVScene::UIKRVScene(KRVScene* scene) {
    install_scene(scene);
}

void UIKRVScene::install_scene(KRVScene* scene) {
    m_scene = scene;
    m_current_frame = 0;
    m_scene->set_ui_scene(this);
    if (m_change_manager == nullptr) {
        m_change_manager = new ChangeMngr(40);
    }
    if (m_change_recorder == nullptr) {
        m_change_recorder = new ChangeRecorder(m_change_manager);
    }
    // A wiring change asks the sheet to put its node columns in the
    // graph's order; that reorder belongs to the step that changed the
    // wiring, so one undo gives the old order back.
    m_change_manager->set_closing_hook([this] {
        if (m_xsheet_window != nullptr) {
            m_xsheet_window->check_column_order_in_step();
        }
    });
    if (m_xsheet_window == nullptr) {
        m_xsheet_window = new XSheetWindow(this);
    }
    m_xsheet_window->install_xsheet(m_scene->inq_xsheet());
    if (XSheet* sheet = m_xsheet_window->inq_xsheet()) {
        sheet->set_change_recorder(m_change_recorder);
    }
    if (m_swatch_manager == nullptr) {
        m_swatch_manager = new SwatchManager(m_scene);
    }
    m_swatch_manager->set_scene(m_scene);
    if (m_graph_window == nullptr) {
        m_graph_window = new SceneGraphWindow();
    }
    if (CNodeGraph* graph = m_scene->inq_graph()) {
        graph->set_change_recorder(m_change_recorder);
    }
    if (m_cover_sheet_window != nullptr) {
        m_cover_sheet_window->attach_cover_sheet(m_scene->inq_cover_sheet());
    }
    if (m_selection_controller == nullptr) {
        m_selection_controller = new OrvaneSelectionController(this);
    }
    // A scene that opens with changes (lost files replaced while loading)
    // has no saved place in its history.
    if (m_scene->inq_needs_saving()) {
        m_change_manager->forget_saved();
        note_unrecorded_changes();
    } else {
        scene_saved();
    }
}

UIKRVScene::~UIKRVScene() {
    if (InspectorWindow_PBC::inq_exists()) {
        InspectorWindow_PBC::inq_inspector_window()->reset_tabs();
    }
    // The recorder goes below: the models must not keep pointing at it.
    if (m_scene != nullptr) {
        if (m_scene->inq_xsheet() != nullptr) {
            m_scene->inq_xsheet()->set_change_recorder(nullptr);
        }
        if (m_scene->inq_graph() != nullptr) {
            m_scene->inq_graph()->set_change_recorder(nullptr);
        }
        if (m_scene->inq_ui_scene() == this) {
            m_scene->set_ui_scene(nullptr);
        }
    }
    // The history goes before the windows and the scene: its events point at
    // their displays and models, and an undone step owns what it took out
    // (a key and its display cell), which it can only delete while what it
    // was taken from still stands.
    delete m_change_recorder;
    m_change_recorder = nullptr;
    delete m_change_manager;
    m_change_manager = nullptr;
    if (m_xsheet_window != nullptr) {
        m_xsheet_window->uninstall_xsheet();
        delete m_xsheet_window;
        m_xsheet_window = nullptr;
    }
    delete m_swatch_manager;
    m_swatch_manager = nullptr;
    if (m_graph_window != nullptr) {
        m_graph_window->uninstall_graph();
        delete m_graph_window;
        m_graph_window = nullptr;
    }
    delete m_cover_sheet_window;
    m_cover_sheet_window = nullptr;
    m_watchers.clear();
    delete m_selection_controller;
    m_selection_controller = nullptr;
}

void UIKRVScene::add_change_event(ChangeEvt* evt) {
    if (m_change_recorder == nullptr) {
        // The scene is closing: a window that commits an edit on its way
        // out has no history left to hold it.
        delete evt;
        return;
    }
    m_change_recorder->add(evt);
}

void UIKRVScene::end_change(const char* label) {
    if (m_change_manager == nullptr) {
        return;
    }
    m_change_manager->end_update(label);
    if (m_xsheet_window != nullptr) {
        m_xsheet_window->set_document_edited(inq_needs_saving());
    }
}

bool UIKRVScene::can_undo(KRVString* label) const {
    return m_change_manager != nullptr && m_change_manager->can_undo(label);
}

bool UIKRVScene::can_redo(KRVString* label) const {
    return m_change_manager != nullptr && m_change_manager->can_redo(label);
}

unsigned long UIKRVScene::inq_change_marks() const {
    if (m_scene == nullptr) {
        return 0;
    }
    return ChangeMarkCount::inq(m_scene) + ChangeMarkCount::inq(m_scene->inq_xsheet());
}

void UIKRVScene::note_unrecorded_changes() {
    if (m_change_manager == nullptr) {
        return;
    }
    if (KRVApp_PBC::the_krv_app != nullptr && KRVApp_PBC::the_krv_app->inq_doing_drag()) {
        // A drag changes the scene as it goes and hands its step to the
        // history when the button comes up: judged now, every drag would
        // look like a change no undo can take back.
        return;
    }
    const unsigned long marks = inq_change_marks();
    const unsigned long history = m_change_manager->inq_serial();
    if (marks != m_seen_marks && history == m_seen_history) {
        m_change_manager->forget_saved();
    }
    m_seen_marks = marks;
    m_seen_history = history;
}

bool UIKRVScene::inq_needs_saving() {
    note_unrecorded_changes();
    if (m_change_manager == nullptr || !m_change_manager->inq_has_saved()) {
        return m_scene->inq_needs_saving();
    }
    if (!m_change_manager->inq_at_saved()) {
        return true;
    }
    // Back where it was saved: only what no step holds can still count.
    // Cover-sheet edits also mark the sheet, so they forgot the saved place
    // already; the cover sheet is asked all the same. Its trims do not
    // count: a step changed them, and the history has them back as saved.
    const CoverSheet* cover = m_scene->inq_cover_sheet();
    return cover != nullptr && cover->inq_changed_outside_steps();
}

void UIKRVScene::note_change_without_step() {
    if (m_change_manager != nullptr) {
        m_change_manager->forget_saved();
    }
}

void UIKRVScene::lengths_changed() {
    if (m_cover_sheet_window != nullptr) {
        m_cover_sheet_window->lengths_changed();
    }
}

void UIKRVScene::scene_saved() {
    m_change_manager->mark_saved();
    // Whatever was marked up to the save is in the saved state.
    m_seen_marks = inq_change_marks();
    m_seen_history = m_change_manager->inq_serial();
}

void UIKRVScene::end_cell_edit() {
    // A text typed into a cell lands before the step is undone or redone,
    // never in a key the step takes away.
    DisplayXSheet* display = inq_display_xsheet();
    XSheetCellEditor* editor = display != nullptr ? display->inq_cell_editor() : nullptr;
    if (editor != nullptr && editor->inq_cell() != nullptr) {
        editor->finish(0);
    }
}

void UIKRVScene::undo() {
    KRVApp_PBC::run_input_gate();
    end_cell_edit();
    m_change_manager->undo();
    if (DisplayXSheet* display = inq_display_xsheet()) {
        display->set_needs_update();
    }
    if (GraphicCanvas_PBC* canvas = m_graph_window->get_canvas()) {
        canvas->need_redraw();
    }
}

void UIKRVScene::redo() {
    KRVApp_PBC::run_input_gate();
    end_cell_edit();
    m_change_manager->redo();
    if (DisplayXSheet* display = inq_display_xsheet()) {
        display->set_needs_update();
    }
    if (GraphicCanvas_PBC* canvas = m_graph_window->get_canvas()) {
        canvas->need_redraw();
    }
}

void UIKRVScene::set_current_frame(int frame, bool show_in_xsheet, bool show_in_drawing) {
    if (frame == m_current_frame) {
        return;
    }
    m_current_frame = frame;
    // A watcher may leave while it is told.
    const std::vector<SceneWatcher*> watchers = m_watchers;
    for (SceneWatcher* watcher : watchers) {
        if (std::find(m_watchers.begin(), m_watchers.end(), watcher) != m_watchers.end()) {
            watcher->current_frame_changed(frame);
        }
    }
    if (show_in_xsheet) {
        if (DisplayXSheet* display = inq_display_xsheet()) {
            display->set_current_row(frame, true);
        }
    }
    if (show_in_drawing && m_swatch_manager != nullptr) {
        m_swatch_manager->set_current_frame(frame);
    }
}

void UIKRVScene::add_watcher(SceneWatcher* watcher) {
    if (watcher != nullptr &&
        std::find(m_watchers.begin(), m_watchers.end(), watcher) == m_watchers.end()) {
        m_watchers.push_back(watcher);
    }
}

void UIKRVScene::remove_watcher(SceneWatcher* watcher) {
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), watcher), m_watchers.end());
}

void UIKRVScene::close_watchers() {
    const std::vector<SceneWatcher*> watchers = m_watchers;
    for (SceneWatcher* watcher : watchers) {
        watcher->scene_closed();
    }
    m_watchers.clear();
}

DisplayXSheet* UIKRVScene::inq_display_xsheet() const {
    return m_xsheet_window != nullptr ? m_xsheet_window->inq_display_xsheet() : nullptr;
}

CoverSheetWindow* UIKRVScene::inq_cover_sheet_window() {
    if (m_cover_sheet_window == nullptr) {
        m_cover_sheet_window = new CoverSheetWindow(m_scene->inq_cover_sheet(), this);
        update_window_titles();
    }
    return m_cover_sheet_window;
}

void UIKRVScene::become_main() {
    if (OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app()) {
        app->scene_became_main(this);
    }
}

void UIKRVScene::iconize() {
    KRVWindow_PBC* drawing = m_swatch_manager != nullptr ? m_swatch_manager->inq_window() : nullptr;
    KRVWindow_PBC* windows[] = {m_xsheet_window, drawing, m_graph_window, m_cover_sheet_window};
    for (KRVWindow_PBC* window : windows) {
        if (window != nullptr && window->inq_is_visible()) {
            window->iconize();
        }
    }
}

void UIKRVScene::deiconize() {
    KRVWindow_PBC* drawing = m_swatch_manager != nullptr ? m_swatch_manager->inq_window() : nullptr;
    KRVWindow_PBC* windows[] = {m_xsheet_window, drawing, m_graph_window, m_cover_sheet_window};
    for (KRVWindow_PBC* window : windows) {
        if (window != nullptr && !window->inq_is_visible()) {
            window->deiconize();
        }
    }
}

KRVString UIKRVScene::inq_window_name() const {
    const KRVString& path = m_scene->inq_current_file();
    if (path.is_null()) {
        return KRVString("Untitled");
    }
    if (KRVDefaults::inq_default("FullFilePathOnWindows", false)) {
        return path;
    }
    KRVString name = path.get_file();
    name.set_extension(KRVString(""));
    return name;
}

void UIKRVScene::update_window_titles() {
    const KRVString name = inq_window_name();
    // The drawing window may be made while the scene installs its windows:
    // those not made yet get their titles when they are.
    if (m_xsheet_window != nullptr) {
        m_xsheet_window->set_title(KRVString("XSheet - ") + name);
    }
    if (m_graph_window != nullptr) {
        m_graph_window->set_title(KRVString("Scene Graph - ") + name);
    }
    if (m_cover_sheet_window != nullptr) {
        m_cover_sheet_window->set_title(KRVString("Cover Sheet - ") + name);
    }
    if (DrawingWindow* drawing =
            m_swatch_manager != nullptr ? m_swatch_manager->inq_window() : nullptr) {
        drawing->set_title(KRVString("Drawing Window - ") + name);
    }
    if (m_xsheet_window != nullptr && m_change_manager != nullptr) {
        m_xsheet_window->set_document_edited(inq_needs_saving());
    }
}

SlotList* UIKRVScene::inq_swatch_frames() const {
    return m_xsheet_window->inq_swatch_frames();
}

void UIKRVScene::swatch_frames_changed() {
    if (m_swatch_manager != nullptr && m_swatch_manager->inq_window() != nullptr) {
        m_swatch_manager->inq_window()->swatch_frames_changed();
    }
}

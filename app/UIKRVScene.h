#pragma once
// UIKRVScene: one open scene in Orvane's user interface. It ties the
// KRVScene to its windows (exposure sheet, drawing window holder, scene
// graph, cover sheet made on first use), its undo history (a ChangeMngr of
// 40 steps and the ChangeRecorder installed in the sheet and the graph),
// its current frame, its selection controller and the watchers of that
// frame (SceneWatcher).
//
// The scene is not owned: the application deletes it after this object.
// Destroying this object takes the undo recorder out of the sheet and the
// graph before the recorder goes, so the scene never points at a deleted
// recorder, and ends the history before it deletes the windows, so no undo
// step outlives the displays and models it points at; an edit handed in
// after that (a window committing on its way out) is deleted unrecorded.
// close_watchers tells every watcher that the scene is closing;
// the application calls it before deleting the object.

#include <vector>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVString.h"

class ChangeEvt;
class ChangeMngr;
class ChangeRecorder;
class CoverSheetWindow;
class DisplayXSheet;
class KRVScene;
class OrvaneSelectionController;
class SceneGraphWindow;
class SceneWatcher;
class SlotList;
class SwatchManager;
class XSheetWindow;

class UIKRVScene : public KRVObject {
  public:
    // Installs the scene (install_scene).
    explicit UIKRVScene(KRVScene* scene);
    UIKRVScene(const UIKRVScene&) = delete;
    UIKRVScene& operator=(const UIKRVScene&) = delete;
    ~UIKRVScene() override;

    // Ties the scene to this object, making what is missing: the undo
    // manager and recorder, the exposure-sheet window (recorder installed
    // in the sheet), the drawing-window holder, the scene-graph window (the
    // recorder installed in the graph), the selection controller. The
    // current frame becomes 0, so the first set_current_frame is a change.
    void install_scene(KRVScene* scene);

    KRVScene* inq_scene() const { return m_scene; }
    XSheetWindow* inq_xsheet_window() const { return m_xsheet_window; }
    SwatchManager* inq_swatch_manager() const { return m_swatch_manager; }
    SceneGraphWindow* inq_graph_window() const { return m_graph_window; }
    ChangeMngr* inq_change_manager() const { return m_change_manager; }
    ChangeRecorder* inq_change_recorder() const { return m_change_recorder; }
    int inq_current_frame() const { return m_current_frame; }
    OrvaneSelectionController* inq_sel_contl() const { return m_selection_controller; }

    // Undo: add_change_event hands an edit to the recorder; end_change
    // closes the step under label and shows the window's edited mark. can_undo and can_redo append
    // the step's label to *label.
    void add_change_event(ChangeEvt* evt);
    void end_change(const char* label);
    bool can_undo(KRVString* label) const;
    bool can_redo(KRVString* label) const;
    // Both end a cell text edit first (the typed text is applied).
    void undo();
    void redo();

    // Whether the scene has changes to save, for the window titles and the
    // questions before closing and quitting. The undo history knows where
    // the scene was last saved: when undo and redo have brought every sheet
    // and graph edit back to that place, only changes no step can take back
    // count (the cover sheet's edits; its trims are a step's). A change that
    // bypassed the history (a changed
    // mark with no step, ChangeMarkCount) leaves the answer to the scene's
    // changed marks until the next save. Changes made while a mouse button
    // is held in a canvas are judged once it comes up, with the step the
    // drag then hands in.
    bool inq_needs_saving();
    // The scene as it stands is the saved one (just saved, or made new).
    void scene_saved();
    // A change that no undo step holds was made (a cover-sheet text,
    // approval or setting): no undo brings the scene back to where it was
    // saved.
    void note_change_without_step();
    // The scene's length or trims changed (an edit, or its undo or redo):
    // the cover-sheet window, when made, shows them.
    void lengths_changed();

    // Nothing when frame is the current frame; else the watchers are told
    // in order, then, as asked, the exposure sheet and the drawing window.
    void set_current_frame(int frame, bool show_in_xsheet = true, bool show_in_drawing = true);
    void add_watcher(SceneWatcher* watcher);
    void remove_watcher(SceneWatcher* watcher);
    int inq_watcher_count() const { return static_cast<int>(m_watchers.size()); }
    // Tells every watcher scene_closed (each leaves the list).
    void close_watchers();

    DisplayXSheet* inq_display_xsheet() const;
    // The cover-sheet window, made on the first call.
    CoverSheetWindow* inq_cover_sheet_window();
    bool inq_has_cover_sheet_window() const { return m_cover_sheet_window != nullptr; }
    // This scene's window became the main window: the scene becomes current.
    void become_main();
    void iconize();
    void deiconize();
    // "XSheet - <name>", "Scene Graph - <name>", "Cover Sheet - <name>": the
    // folder's name without its extension ("Untitled" for a scene never
    // saved), or the whole path when the setting "FullFilePathOnWindows" is
    // on; then the edited mark from the scene's unsaved state.
    void update_window_titles();
    // The name update_window_titles uses.
    KRVString inq_window_name() const;
    SlotList* inq_swatch_frames() const;
    void swatch_frames_changed();

  private:
    void end_cell_edit();
    // The changed marks of the scene and its sheet (ChangeMarkCount).
    unsigned long inq_change_marks() const;
    // Forgets the saved place when the scene or its sheet was marked changed
    // while the history stood still since the last look.
    void note_unrecorded_changes();

    KRVScene* m_scene = nullptr;
    XSheetWindow* m_xsheet_window = nullptr;
    SwatchManager* m_swatch_manager = nullptr;
    SceneGraphWindow* m_graph_window = nullptr;
    CoverSheetWindow* m_cover_sheet_window = nullptr;
    ChangeMngr* m_change_manager = nullptr;
    ChangeRecorder* m_change_recorder = nullptr;
    int m_current_frame = 1;
    // The change marks and the history's serial at the last look.
    unsigned long m_seen_marks = 0;
    unsigned long m_seen_history = 0;
    std::vector<SceneWatcher*> m_watchers;
    OrvaneSelectionController* m_selection_controller = nullptr;
};

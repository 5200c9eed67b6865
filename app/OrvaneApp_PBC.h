#pragma once
// OrvaneApp_PBC: the portable part of Orvane's application object. It keeps
// the open scenes (each a UIKRVScene over its KRVScene, in opening order)
// and the current one, runs the menu commands by tag, and carries out the
// scene commands (new, open, save, close, output) and the services the
// windows reach through the application (current scene, undo forwarding,
// print page size).
//
// Any number of scenes may be open, the same folder twice included. A
// scene is closed only by close_current_scene or when the program ends
// (terminated closes every scene without a question).
//
// Saving: save_current_scene answers whether the scene was saved. Before a
// changed scene closes, "Save changes to <name>?" is asked; when the user
// chooses "Save Changes" and the save is cancelled or fails, the scene
// stays open (nothing is lost) and the close, or the quit, stops.
//
// Everything runs on the user-interface thread.

#include <memory>
#include <vector>

#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/KRVApp_qt.h"

class BatchRenderSubmit;
class ChangeEvt;
class ChangeMngr;
class DrawingWindow;
class KRVScene;
class RenderedFramesWatcher;
class RepositoryWindow;
class UIKRVScene;
class XSheet;
class XSheetWindow;

class OrvaneApp_PBC : public KRVApp {
  public:
    OrvaneApp_PBC();
    // Closes the scenes still open, without questions.
    ~OrvaneApp_PBC() override;

    // The application object as Orvane's, or null.
    static OrvaneApp_PBC* inq_orvane_app();

    // Framework hooks.
    void app_did_init() override;
    void menu_command(int tag) override;
    // Greys the commands this program does not carry out (inq_carries_out).
    void update_command_ui(KRVCmdUI& cmd) override;
    bool about_to_terminate() override;
    // Closes every open scene without a question and removes the replay
    // panel's frames, then the framework's.
    void terminated() override;
    bool accept_another_file() override;
    // Loads the scene folder at path (an unreadable one is reported by the
    // store and leaves nothing open); true.
    bool open_file_from_workspace(const char* path, const char* data) override;
    // Nothing in the portable part.
    void quit_app() override;
    virtual void orderfront_colour_prefs_panel();
    virtual void orderfront_dual_screen_prefs_panel();

    // The main window, for the stored window layouts. Its place is its own
    // area (without the window manager's border) on the screen, y upward
    // from the screen's bottom-left corner; empty without a main window.
    virtual KRVRectangle inq_main_frame_place() const;
    // Moves the main window there: left, top, width and height each
    // truncated to a whole pixel. Nothing without a main window.
    virtual void move_main_frame(const KRVRectangle& place);
    // The size of the main frame's client area, where the scene windows
    // live; (0, 0) without a main window.
    virtual Vector2 inq_client_area_size() const;

    // The current scene and its parts; null when no scene is open.
    UIKRVScene* inq_current_ui_scene() const { return m_current_ui_scene; }
    KRVScene* inq_current_scene() const;
    XSheet* inq_current_xsheet() const;
    XSheetWindow* inq_current_xsheet_window() const;
    ChangeMngr* inq_change_manager() const;
    const std::vector<UIKRVScene*>& inq_open_scenes() const { return m_open_scenes; }
    RepositoryWindow* inq_repository_window() const;

    // Undo, forwarded to the current scene; nothing (false) without one.
    void add_change_event(ChangeEvt* evt);
    void end_change(const char* label);
    bool can_undo(KRVString* label) const;
    bool can_redo(KRVString* label) const;
    void undo();
    void redo();

    // Makes ui_scene (may be null) the current scene.
    void scene_became_main(UIKRVScene* ui_scene);
    // Sets the scene-graph print page (height first) and tells every open
    // scene's scene-graph window.
    void set_print_page_size(double height, double width);
    // The drawing window's services. Each acts on the drawing window of the
    // current scene when that scene has its exposure-sheet window and its
    // drawing window is open; otherwise it does nothing.
    // refresh_draw_window: the window's update pass, then a redraw.
    void refresh_draw_window();
    // Forces interactive (fast) rendering for one node until
    // finish_dw_interactive, which ends it, updates the window and redraws.
    void set_dw_interactive(unsigned int node_id);
    void finish_dw_interactive();
    // A node glyph's own toolkit has finished: the window forgets it and
    // takes the scene graph's selection again.
    void finished_sub_toolkit_edit();
    // The drawing window those services act on, or null.
    DrawingWindow* inq_open_drawing_window() const;

    // Scene commands.
    // The scene of File New: an "FR" frame-number column and an "Action"
    // notes column; an output node fed by a camera at (0, -2 x its height).
    static KRVScene* inq_new_scene();
    void new_scene();
    void open_scene();
    // True when the scene was loaded (and is now current), or was open
    // already and has come to the front.
    bool load_scene(const KRVString& path);
    // Whether the scene folder at path is open already (the same folder,
    // however its path is spelt); load_scene then brings it forward.
    bool find_if_file_already_loaded(const KRVString& path) const;
    // Save (save_as false) or Save As; true when the scene was written.
    // A save into the scene's own folder after something else wrote it
    // asks first ("<name> was changed on disk since it was opened. Save
    // over it?"); "No" writes nothing.
    bool save_current_scene(bool save_as);
    // True when the scene was closed.
    bool close_current_scene();
    // Rendered Frames: hands a scratch copy of the scene to the batch-render
    // plug-in, then tells the user where the frames go and, when the
    // plug-in can tell, when the render has ended (RenderedFramesWatcher).
    void output_current_scene();
    RenderedFramesWatcher* inq_rendered_frames_watcher();
    void revert_to_saved();

    // False for the command ids of the menu and keys that nothing in this
    // program carries out: Load Sound (51051), Load Pencil Test (51052),
    // Naming (51055), Make New Level (51032), the Palette menu (51043 to
    // 51049) and Ctrl+A (51003). Their items stay greyed and their keys do
    // nothing. True for every other id.
    static bool inq_carries_out(int command_id);

    // Retiming by tag (350 to 357).
    void do_timing(int tag);

    // Window commands.
    void orderfront_drawing_window();
    void orderfront_inspector_window();
    void orderfront_graph_window();
    void orderfront_xsheet_window();
    void orderfront_cover_sheet();
    void orderfront_replay_panel();
    void orderfront_repository_window();
    void orderfront_multiplane_window();
    void orderfront_asset_panel();
    void orderfront_console();
    void enable_selected(bool enable);
    void ungroup_all();

  protected:
    void common_init();
    // Asks "Save changes to <name>?" when ui_scene has unsaved changes:
    // true to go on (saved, discarded, or nothing to save); false for
    // Cancel and when a chosen save did not happen.
    bool check_for_saving_before_closing(UIKRVScene* ui_scene, const KRVString& title);
    // The batch-render submitter Output hands scenes to (null: none).
    virtual BatchRenderSubmit* inq_batch_render_submit();
    // Takes the keyboard focus away before a scene's windows go; nothing
    // here.
    virtual void clear_keyboard_focus();

  private:
    // The common end of new_scene and load_scene.
    void finish_opening();
    // Deletes ui_scene and its scene, telling the watchers and the replay
    // panel first.
    void destroy_scene(UIKRVScene* ui_scene);
    // The scene folder at path was opened or saved by the user: the Open and
    // Save panels start beside it, in this run and the next.
    void remember_scene_folder(const KRVString& path);

    UIKRVScene* m_current_ui_scene = nullptr;
    std::vector<UIKRVScene*> m_open_scenes;
    std::unique_ptr<RenderedFramesWatcher> m_rendered_frames;
    // Where the Open and Save panels start: the folder of the scene last
    // opened or saved by the user. Empty at first: the panel then starts
    // where scenes were last chosen, in an earlier run too. Saving a scene
    // folder moves the process into it, and a render's scratch copy is
    // saved too, so the current folder would not do.
    KRVString m_scene_folder;
    // The name of that scene's folder ("ball.scene"): the Open panel starts
    // with it chosen, so Return opens again the scene just closed.
    KRVString m_scene_name;
};

#pragma once
// KRVApp_PBC: the portable part of the application object every program of
// the suite defines (through KRVApp and the program's own classes).
//
// Lifecycle. The launcher makes the one application object; the framework
// then runs the program's InitInstance, which names the program
// (set_names), builds the main frame and menus (initialize), installs the
// command table (set_tag_cmd_table), runs app_did_init and switches
// automatic updates on. While the program runs, every idle pass of the event
// loop (idle_pass) runs update, the objects of KRVAutoUpdate, the menu
// update handlers and update_windows. To quit, quit_app asks
// about_to_terminate, and when that agrees switches updates off, calls
// terminated and ends the event loop with exit code 0.
//
// Commands. Choosing a menu item or pressing its accelerator sends its
// command id (command_chosen). The command table turns the id into a tag
// (get_tag_for_command) and menu_command runs with it. An id without a tag
// (tag -1, or no entry) goes to the main window's handle_command, then to
// the framework's own commands (window arrangement, Exit); otherwise it
// does nothing. Tags the program does not handle go to this class's
// menu_command, which serves the help items (51073 About, 51074 Terms,
// 51075 Introduction, 51076 Contents, 51077 Index).
//
// Menu items are changed by command id (text, enabled state, check mark);
// without a main frame these calls answer false and change nothing.
//
// One application object exists at a time (the_krv_app). User-interface
// thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"

class BaseFileFinder;
class ChangeMngr;
class EventSink;
class KRVCmdUI;
class KRVEvent;
class KRVKeyEvent;
class KRVPrefs;

class KRVApp_PBC {
  public:
    // The help and about tags the framework serves.
    static constexpr int tag_about = 51073;
    static constexpr int tag_terms = 51074;
    static constexpr int tag_introduction = 51075;
    static constexpr int tag_contents = 51076;
    static constexpr int tag_index = 51077;
    // Command ids the framework serves itself when no window takes them.
    static constexpr int id_undo = 57643;
    static constexpr int id_redo = 57644;
    static constexpr int id_app_exit = 57665;
    static constexpr int id_window_arrange = 57649;
    static constexpr int id_window_cascade = 57650;
    static constexpr int id_window_tile_horz = 57651;
    static constexpr int id_window_tile_vert = 57652;

    // The one application object, or null.
    static KRVApp_PBC* the_krv_app;

    // flag is kept for the programs that pass one; it changes nothing.
    explicit KRVApp_PBC(bool flag = false);
    KRVApp_PBC(const KRVApp_PBC&) = delete;
    KRVApp_PBC& operator=(const KRVApp_PBC&) = delete;
    virtual ~KRVApp_PBC();

    // The program's name, used for the main frame's title, the preferences
    // file and the help pages.
    virtual void set_names(const char* name);
    const KRVString& inq_app_name() const { return m_name; }

    // Builds the main frame with the menu registered under the resource
    // name (KRVMenuResource). False when no such menu is registered. Here,
    // only the check is made.
    virtual bool initialize(const char* menu_resource);
    const KRVString& inq_menu_resource() const { return m_menu_resource; }

    // Lifecycle (see above). app_did_init does nothing here;
    // about_to_terminate agrees; terminated switches automatic updates off
    // and lets go of the undo manager and the event sink (the program may
    // delete them next); quit_app runs the quitting sequence.
    virtual void app_did_init();
    virtual bool about_to_terminate();
    virtual void terminated();
    virtual void quit_app();
    // Loads the plug-ins (KRVDLLManager::init).
    virtual void init_dll();
    // Whether the program opens a further file while one is open (false),
    // and opening a file handed over by the desktop or the command line
    // (false: nothing opened).
    virtual bool accept_another_file();
    virtual bool open_file_from_workspace(const char* path, const char* data);
    // Loads an interface description registered under name (see
    // add_interface); false when none is registered or its builder fails.
    virtual bool load_interface(const char* name);
    // Registers the builder of an interface description.
    static void add_interface(const char* name, bool (*builder)(KRVApp_PBC* app));

    // Command table: (command id, tag) pairs ended by (-1, -1); a tag of -1
    // gives the id no tag. pairs may be null (no table). Replaces an
    // earlier table. A table without its end mark is read up to
    // max_pairs pairs.
    void set_tag_cmd_table(const int* pairs, int max_pairs = 4096);
    void set_tag_cmd_table(const std::vector<int>& pairs);
    // The tag for a command id, or -1.
    virtual int get_tag_for_command(unsigned int command_id);
    // A menu item or accelerator sent its command id. The input gate runs
    // first.
    void command_chosen(int command_id);

    // The input gate: called before panelkit delivers any user input to the
    // program (mouse presses, drags and releases, keys, drops, menu and
    // tool-bar commands, and through them form and dialog-bar controls), so
    // that work running on other threads can be stopped before the input
    // changes what it reads. One gate per process; none (the default) does
    // nothing. The gate runs on the user-interface thread and must return
    // soon.
    static void set_input_gate(std::function<void()> gate);
    static void run_input_gate();
    // Runs one command tag; see above.
    virtual void menu_command(int tag);
    // Command ids without a tag that no window took: Exit and the window
    // arrangement commands. True when handled.
    virtual bool framework_command(int command_id);

    // Menu item states by command id (see above).
    virtual bool set_menu_item_text(int command_id, const KRVString& text);
    virtual KRVString inq_menu_item_text(int command_id) const;
    virtual bool set_menu_item_enabled(int command_id, bool enabled);
    virtual bool inq_menu_item_enabled(int command_id) const;
    virtual bool set_menu_item_checked(int command_id, bool checked);
    virtual bool inq_menu_item_checked(int command_id) const;
    // Appends a command item to the popup reached by the path of item
    // positions from the menu bar ({3, 0}: the first submenu of the fourth
    // menu), or removes the item at position. False when the path leads
    // nowhere.
    virtual bool append_menu_item(const std::vector<int>& popup_path, int command_id,
                                  const KRVString& text);
    virtual bool remove_menu_item(const std::vector<int>& popup_path, int position);
    // The update handler of the menu items: called for each command id of
    // the menu before a menu opens and on every idle pass. Nothing here.
    virtual void update_command_ui(KRVCmdUI& cmd);

    // The Edit menu's Undo and Redo items follow this undo manager (not
    // owned; null: none) on every idle pass: "Undo <label>" enabled while
    // there is a step to undo, else a greyed plain "Undo"; the same for Redo.
    void set_undo_manager(ChangeMngr* manager);
    ChangeMngr* inq_undo_manager() const { return m_undo_manager; }
    // Sets the two items from manager once (null: both greyed plain).
    void update_undo_menu_items(const ChangeMngr* manager, int undo_id = id_undo,
                                int redo_id = id_redo);

    // Keys and clipboard commands that no window took; they go to the event
    // sink. True when handled.
    virtual bool key_down(KRVKeyEvent* event);
    virtual bool key_up(KRVKeyEvent* event);
    virtual bool cut(KRVEvent* event);
    virtual bool copy(KRVEvent* event);
    virtual bool paste(KRVEvent* event);
    // The event sink (not owned; null: none).
    void set_event_sink(EventSink* sink) { m_event_sink = sink; }
    EventSink* inq_event_sink() const { return m_event_sink; }

    // Automatic updates: while on, idle passes run (see above).
    virtual void set_auto_update(bool on);
    bool inq_auto_update() const { return m_auto_update; }
    // One idle pass. Nothing while updates are off or a pass is running.
    void idle_pass();
    // The program's part of each idle pass; nothing here.
    virtual void update();
    // The last step of each idle pass; nothing here.
    virtual void update_windows();
    // Runs the menu update handlers for every command id of the menu; the
    // windowed part does it, nothing here.
    virtual void refresh_command_states();

    // Preferences: the application owns the object it is given (deleting the
    // one before). load_preferences replaces it with the copy stored in
    // the preferences file when that file holds an object of the same class
    // (false, keeping the present object, when there is no file or it
    // cannot be read; a damaged file is reported). save_preferences writes
    // it (false, with an alert, when it cannot be written; the old file then
    // stays whole).
    void set_preferences(KRVPrefs* prefs);
    KRVPrefs* inq_preferences() const { return m_prefs.get(); }
    bool load_preferences();
    bool save_preferences();
    // "<settings folder>/<name>/<name>.prefs".
    KRVString inq_preferences_path() const;

    // The application's file finder (owned; null: none).
    void set_file_finder(BaseFileFinder* finder);
    BaseFileFinder* inq_file_finder() const { return m_file_finder.get(); }

    // The busy cursor, through the user-interface services; calls nest.
    void busy_cursor(bool busy);

    // Mouse-drag state of the tool layer: while a drag runs, work that would
    // disturb it waits. A canvas view sets it from a press to its release.
    bool inq_doing_drag() const { return m_doing_drag; }
    void set_doing_drag(bool dragging) { m_doing_drag = dragging; }
    // What to call after a drag that ran its own event loop.
    void reset_drag_state() { m_doing_drag = false; }

    // The help pages are "<topic>.html" in the folder "help/<program>" of
    // the common folder (inq_krv_directory), <program> being the running
    // program's name in lower case ("help" alone while no program is
    // named); topics "terms", "introduction", "contents" and "index". The
    // build makes them from the program's documents (cmake/CelvanShare.cmake)
    // and puts them in the build tree's common folder too. About shows the
    // program's name and version.
    static KRVString inq_help_page_path(int tag);

    // How a help page (its file path) reaches the user. With $BROWSER set
    // that program is started with the page's file:// address as its one
    // argument (start_process, never through a shell); otherwise
    // show_help_page shows it. When it cannot be shown an alert names the
    // page and what to do. Tests install an opener to see the page asked
    // for; it takes the place of both.
    using HelpOpener = std::function<bool(const KRVString& page_path)>;
    // Installs opener (empty: the default again).
    void set_help_opener(HelpOpener opener) { m_help_opener = std::move(opener); }

    // Opens the web page for key: the setting of that name (KRVDefaults,
    // text) is the page's address; a "%s" in it is replaced by path with
    // unsafe characters escaped, or, without "%s", the escaped path is added
    // as "?path=". The page opens in the program named by $BROWSER, else
    // xdg-open, started with an argument list. False, with an alert, when
    // the setting is missing or the program cannot be started.
    bool call_web_browser(const char* key, const char* path);
    // The address call_web_browser would open; empty when the key is not set.
    static KRVString web_address_for(const char* key, const char* path);
    // Starts program with args, not waiting for it; true when it started.
    // What the program prints (standard output and error) goes to its log
    // (inq_process_log_path, ProcessLog.h), made anew at each start, never
    // to this program's terminal; it reads nothing (standard input is
    // empty).
    virtual bool start_process(const KRVString& program, const std::vector<KRVString>& args);

    // Ends the event loop with code; nothing here.
    virtual void request_exit(int code);
    // Handles the events waiting now, so that a long operation running on
    // the user-interface thread keeps its windows and its Stop button alive.
    // Answers false once quitting was asked for (the operation should stop).
    // A pump started from inside a pump does nothing. Nothing here; true.
    virtual bool pump_messages();

  protected:
    // Called when the command table changes; nothing here.
    virtual void command_table_changed();
    // Shows an installed help page. Here, without windows of its own, the
    // desktop's opener (xdg-open) is started; a windowed program shows the
    // page in a window of its own. False, with *why saying what to do, when
    // the page could not be shown.
    virtual bool show_help_page(const KRVString& page_path, std::string* why);

  private:
    void run_help(int tag);

    KRVString m_name;
    KRVString m_menu_resource;
    std::vector<std::pair<int, int>> m_cmd_table;
    ChangeMngr* m_undo_manager = nullptr;
    EventSink* m_event_sink = nullptr;
    std::unique_ptr<KRVPrefs> m_prefs;
    std::unique_ptr<BaseFileFinder> m_file_finder;
    bool m_auto_update = false;
    bool m_in_idle_pass = false;
    bool m_doing_drag = false;
    HelpOpener m_help_opener;
};

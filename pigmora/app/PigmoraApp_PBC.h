#pragma once
// PigmoraApp_PBC: Pigmora's application object: the one undo manager, the
// colour-stylist decision, the start-up wiring (InitInstance), the
// ink-and-paint service, saving when the current drawing changes, and
// quitting.
//
// Start-up order: set_names("Pigmora"), initialize("IDR_PIGMORA_MENU")
// (a failure ends start-up there), the command table, the accelerators
// "IDR_PIGMORA_ACCEL", finish_construction (service, drawing store's undo
// manager and drawing functions, updater's undo manager, preferences, file
// finder), app_did_init, automatic updates on.
//
// Colour stylists: the file "color_stylists" in the common folder lists the
// login names, separated by white space, of the users who may make and edit
// colour models. No file makes everybody a stylist; a file that exists but
// cannot be read makes nobody one (and says so on standard error). It is a
// role switch for the user interface, not a security boundary.

#include <memory>
#include <string>
#include <vector>

#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/PigmoraPrefsObserver.h"
#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVApp_qt.h"

class ChangeMngr;
class DrawingChoiceArray;
class KRVCmdUI;
class KRVFile;
class KRVKeyEvent;
class LCol2VisAtt;
class PGBrowserWindow_PBC;
class PGCurrDrawWatcher;
class PGDoc;
class PigmoraPrefs;
class PigmoraService;

class PigmoraApp_PBC : public KRVApp, public PigmoraPrefsObserver {
  public:
    static constexpr const char* menu_resource = "IDR_PIGMORA_MENU";
    static constexpr const char* accel_resource = "IDR_PIGMORA_ACCEL";
    // Menu tags (PigmoraCommandTable lists every command).
    enum Tag {
        tag_new_model = PigmoraCommandTable::tag_new_model,
        tag_open = PigmoraCommandTable::tag_open,
        tag_new_traced_level = PigmoraCommandTable::tag_new_traced_level,
        tag_print = PigmoraCommandTable::tag_print,
        tag_preferences = PigmoraCommandTable::tag_preferences,
        tag_select_all = PigmoraCommandTable::tag_select_all,
        tag_show_palette = PigmoraCommandTable::tag_show_palette,
        tag_show_reference = PigmoraCommandTable::tag_show_reference,
    };

    PigmoraApp_PBC(int argc, char** argv);
    ~PigmoraApp_PBC() override;

    // The application object when it is Pigmora's, else null.
    static PigmoraApp_PBC* inq_pigmora_app();

    int InitInstance() override;
    void app_did_init() override;
    // Opens the levels named after "-level" (see open_level_path).
    virtual void process_cmd_line_args();
    // Closes every document ("Quitting"); false while one is still open.
    bool about_to_terminate() override;
    // Frees the service, the drawing store's objects and the undo manager.
    void terminated() override;
    bool accept_another_file() override { return true; }
    // A file named on the command line (or handed over by the desktop):
    // opened as Open does, or brought forward when already open. The
    // "-level" arguments process_cmd_line_args took are skipped. True.
    bool open_file_from_workspace(const char* path, const char* data) override;

    // Runs a menu tag (PigmoraCommandTable) under the busy cursor; tags it
    // does not know go to the framework. Commands that need a browser, the
    // painting window or a background do nothing without one.
    void menu_command(int tag) override;
    // The framework's key codes 1 and 42 undo, 2 and 37 redo, 20 and 21 go
    // to the previous and next drawing; 0 and 43 do nothing; every other
    // code goes to the framework.
    bool key_down(KRVKeyEvent* event) override;
    // The menu items' states: New Model for stylists; Close, Print, the
    // TIFF exports, Next, Previous and Go To with a browser; Select All
    // with a browser for stylists; Save while the current document is
    // dirty; Undo and Redo by the undo manager with its label; the
    // background items by whether a background is installed.
    void update_command_ui(KRVCmdUI& cmd) override;
    // Whether the current browser's document has unsaved changes.
    bool file_dirty() const;
    // Whether the painting canvas shows a background image.
    static bool background_installed();

    // The colour-stylist test against the file at path: true when there is
    // no file or the login is one of its words; false when it does not
    // list the login or cannot be read (error then says why).
    static bool is_stylist_at(const KRVString& path, const KRVString& login, KRVString* error);
    // The same for the common folder's list and the current user; prints
    // an unreadable list's error on standard error.
    static bool is_stylist_slow();
    bool is_stylist() const { return m_stylist; }
    // The extensions the Open panel offers: "lvl" and, for stylists, "crm".
    std::vector<std::string> inq_open_types() const;
    // New Model and Select All are for stylists only.
    bool inq_new_model_enabled() const { return m_stylist; }
    bool inq_select_all_enabled() const { return m_stylist; }

    // The path "-level" opens for an argument: one trailing "/" removed,
    // "./" put before a path without a folder part; empty for an empty
    // argument (nothing is opened).
    static KRVString level_path_for(const KRVString& argument);

    // Saves the current document when auto-save is on and the drawing left
    // (left_id, not -1) is dirty. entered_id is not used. A drawing left
    // because its document is closing is no move of the user's: whatever
    // the user answered about the unsaved changes holds, nothing is saved.
    void curr_changed(int left_id, int entered_id);

    void activate_service_if_inactive();
    void deactivate_service_if_active();
    void apply_edits();
    // The undo label of the edit apply_edits would write now; null when
    // there is none (or the service is off).
    KRVString inq_pending_edit_label() const;
    // The airbrush window is reached from the printing work; nothing here.
    void activate_airbrush() {}
    // A browser window is going: the service goes off when no browser is
    // current, then the document is closed (registered with the browser
    // windows at start-up).
    static void window_destructing(PGDoc* doc, LCol2VisAtt* map);
    // Opens the document in file (owned from here on) as the Open command
    // does; false when nothing opened.
    static bool open_file(KRVFile* file);
    // New Model and Open with the preferences' columns, pegging display,
    // display option and rows of text; Open takes several files. False
    // when nothing opened.
    virtual bool new_model();
    virtual bool open();
    // Open Selection: one file, a level opened with a choice of its
    // drawings and a model with a choice of its palettes. A document open
    // already is brought forward instead.
    virtual bool open_selection();
    // Opens file (owned) in a new browser, or brings its open browser
    // forward; false when nothing opened.
    bool open_with_choice(KRVFile* file, bool choose_drawings, bool choose_palettes);
    // The TIFF exports (PGTiffExport).
    virtual bool save_as_tiff();
    virtual bool save_as_tiffs();
    // Undo and Redo apply the painting tools' pending edit first.
    virtual void undo();
    virtual void redo();
    // The palette window selects all its colours (stylists only).
    virtual void select_all();
    // Brings the browser, painting, palette or reference window (by its
    // View tag) to the front when it exists.
    virtual void show_window(int tag);
    virtual void show_colours();
    // The preferences panel, filled from the stored values.
    virtual void show_preferences();
    // The current browser's next, previous or named drawing; nothing
    // without a browser. Go To asks for the drawing's name.
    virtual void next_drawing();
    virtual void previous_drawing();
    virtual void go_to_drawing();
    // The background commands; Lock To Window's tick follows the state
    // they leave.
    virtual void load_background();
    virtual void unload_background();
    virtual void toggle_lock_background();
    bool inq_lock_background() const { return m_lock_bak; }
    // Add Drawing: asks a level and lets the user choose drawings of it;
    // the painting window shows them beside the current drawing.
    virtual void add_drawing();
    // Remove Drawings: the drawings Add Drawing added are taken away.
    virtual void remove_drawings();
    // New Traced Level: the level made (create_traced_level), then opened.
    virtual bool new_traced_level();
    // Brings a browser window just made to the front as the current one
    // and switches the service on.
    void show_new_browser(PGBrowserWindow_PBC* window);
    // Prints the current drawing (see print_current_drawing).
    virtual bool print();
    // The reference drawings the reference window offers.
    DrawingChoiceArray* inq_model_choice_array() const;
    // The painting background's lock, as the menu shows it.
    virtual void set_toggle_lock_bak_title(bool locked) = 0;
    // Brings the painting window's reg-layer display preferences to the
    // front.
    virtual void show_ink_pref_list();
    // The Trace Viewing and Traced Line Quality windows, which the painting
    // window makes; nothing before it exists.
    virtual void show_trace_viewing();
    virtual void show_traced_quality();
    // Drawing > Autofill: the painting window's autofill of the current
    // drawing.
    virtual void autofill();
    // Drawing > Reg-to Ink Reset: every region of the painting window's
    // current reg layer takes the current colour, as one undo step; false
    // when nothing changed.
    virtual bool reg_to_ink_reset();
    // Whether Reg-to Ink Reset can be chosen: a drawing is shown and a reg
    // layer (not the line layer) is the current one.
    bool reg_layer_current() const;

    // Preference changes, passed on to the windows that show them.
    void current_display_option_changed(char option) override;
    void default_rows_text_changed(int rows) override;
    void drawing_window_background_changed(const KRVColour& colour) override;
    void toolkit_mode_changed(bool fixed) override;

    ChangeMngr* inq_change_mngr() const { return m_undo.get(); }
    PigmoraService* inq_service() const { return m_service.get(); }
    PigmoraPrefs* inq_pigmora_prefs() const;
    bool inq_mult_files_allowed() const { return m_mult_files; }
    void set_mult_files_allowed(bool on) { m_mult_files = on; }
    bool inq_in_pigmora_mode() const { return m_pigmora_mode; }
    bool inq_service_active() const { return m_service_active; }

    // The current browser's document: save answers whether it was saved
    // (File > Save names the unlisted folders it keeps; an automatic save
    // does not); close closes the current browser, saving a document with unsaved
    // changes first (a failed save keeps it open: false), and makes the
    // browser left in front current, with its drawing and palettes shown;
    // file_exists says whether any browser is open.
    virtual bool save();
    virtual bool open_level(const KRVString& path);
    virtual bool close(const KRVString& reason);
    virtual bool file_exists() const;

  protected:
    // Start-up steps, virtual so the order can be checked.
    virtual void install_command_table();
    virtual void install_accelerators();
    virtual void finish_construction();
    virtual void register_resources();

  private:
    std::unique_ptr<ChangeMngr> m_undo;
    bool m_mult_files = true;
    bool m_pigmora_mode = true;
    bool m_service_active = false;
    // While curr_changed saves by itself.
    bool m_auto_saving = false;
    std::unique_ptr<PigmoraService> m_service;
    bool m_stylist = false;
    int m_argc = 0;
    char** m_argv = nullptr;
    // The "-level" arguments already opened, each skipped once when the
    // command line reaches open_file_from_workspace.
    std::vector<std::string> m_args_taken;
    std::unique_ptr<PGCurrDrawWatcher> m_watcher;
    bool m_lock_bak = false;
};

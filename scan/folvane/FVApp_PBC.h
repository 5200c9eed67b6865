#pragma once
// FVApp_PBC: the portable part of Folvane's application object. It keeps
// the image-creation services (scanning, loading image files) and the
// naming services with the current one of each kind, remembers the choice
// between runs in "<settings>/Folvane/Folvane.current.services", and
// dispatches the commands that need no window of their own.
//
// FVApp (FVApp_qt.h) adds the menus and the service menu items.

#include <functional>
#include <memory>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVStringArray.h"
#include "platform/panelkit/KRVApp_qt.h"
#include "scan/folvane/FVLevelScanner.h"
#include "scan/folvane/FVServiceTable.h"

class BrowserNamingService;
class ImageCreationService;
class ChangeMngr;
class DrawingList;
class FVCurrDrawWatcher;
class GroupedPaletteList;
class LCol2VisAtt;
class KRVFile;
class KRVFileReferenceList;
class KRVFileSet;

class FVApp_PBC : public KRVApp {
  public:
    // Menu tags.
    static constexpr int tag_new_level = 101;
    static constexpr int tag_open = 102;
    static constexpr int tag_close = 103;
    static constexpr int tag_save = 107;
    static constexpr int tag_next = 108;
    static constexpr int tag_previous = 109;
    static constexpr int tag_select_all = 181;
    static constexpr int tag_select_to_end = 183;
    static constexpr int tag_preferences = 195;
    static constexpr int tag_new_model = 401;
    static constexpr int tag_rename = 403;
    static constexpr int tag_load_reference = 405;
    static constexpr int tag_clear_reference = 406;
    static constexpr int tag_run_image_service = 501;
    static constexpr int tag_run_naming_service = 502;
    static constexpr int tag_replay = 701;
    static constexpr int tag_scan_scenes = 702;
    static constexpr int tag_peg_first = 801;
    static constexpr int tag_peg_last = 810;
    static constexpr int tag_copy = 811;
    static constexpr int tag_paste = 812;
    static constexpr int tag_peg_numeric = 800;

    // Command ids of the service menus and the pegging letters.
    static constexpr int id_image_service_first = 2400;
    static constexpr int id_naming_service_first = 2500;
    static constexpr int id_peg_first = 2310;
    static constexpr int id_peg_last = 2319;

    FVApp_PBC();
    ~FVApp_PBC() override;

    // After the document, its drawings or the selection changed: the
    // browser window shows them again (FVApp).
    virtual void browser_changed() {}

    // Appends a service menu item; FVApp does it on screen.
    virtual void register_image_creation(long index, const KRVString& name) = 0;
    virtual void register_name_creation(long index, const KRVString& name) = 0;
    // The index of the registered service of that name, -1 when none.
    virtual long set_curr_image_creation_service(const KRVString& name);
    virtual long set_curr_name_creation_service(const KRVString& name);

    // Registers a service (a 17th of a kind is deleted, unregistered).
    void add_image_creation_service(std::unique_ptr<ImageCreationService> service);
    void add_name_creation_service(std::unique_ptr<BrowserNamingService> service);
    // Makes a service current (from its menu item).
    void select_image_creation_service(int index);
    void select_name_creation_service(int index);
    ImageCreationService* inq_current_image_creation_service() const;
    BrowserNamingService* inq_current_name_creation_service() const;
    const FVServiceTable& inq_services() const { return m_services; }

    // Reads the remembered services; a damaged file is reported and the
    // first service of each kind taken.
    void read_current_services();
    // Writes them; a failure is reported, the older file stays.
    bool write_current_services() const;
    // "<settings>/Folvane/Folvane.current.services".
    static KRVString inq_current_services_path();

    // Colour management without a monitor profile, and system colour 1 as
    // the current and default logical colour.
    void app_did_init() override;
    // Edit > Undo and Redo are greyed: nothing Folvane does can be undone.
    void update_command_ui(KRVCmdUI& cmd) override;
    int get_tag_for_command(unsigned int command_id) override;
    void menu_command(int tag) override;
    bool accept_another_file() override { return true; }
    // A file given on the command line or dropped on the program: the open
    // document is closed (asking about unsaved changes) and the file opened.
    // The words "-level" and "-model" before a path are skipped. Always
    // false (nothing for the framework to do).
    bool open_file_from_workspace(const char* path, const char* data) override;
    // Asks about unsaved changes first; Cancel keeps the program running.
    bool about_to_terminate() override;
    void terminated() override;

    // --- Documents: one level (".lvl") or colour model (".crm") at a time.
    // Asks for the file, whether to replace one there, and the name, all
    // before anything changes; then makes the document (an old one is
    // replaced whole, see FVDocumentReplacer) and opens it.
    void new_document(bool model);
    // Asks to save unsaved changes (Save, Don't save, Cancel); true when no
    // document is open afterwards. reason ends the alert's title.
    bool close_document(const char* reason);
    // The question of close_document alone: true when the document may go
    // (saved, changes given up, or none), which it does only once another
    // takes its place. New, Open and Scan Scenes ask it first, so that
    // Cancel in a later panel or question leaves the document open.
    bool ask_to_close(const char* reason);
    // Opens the level or model at path in place of the open one; "No
    // drawings found." when it has no drawing list, and a refused file
    // leaves the open document as it was.
    void open_document_file(const KRVString& path);
    // Writes the document; false (the user told, changes kept as unsaved)
    // when it could not be written. tell_unlisted: a save the user chose
    // (File > Save, Save at Close or Quit), which names the folders the
    // level does not list that the save keeps ("Unlisted Drawings");
    // opening named them already, so the saves the program makes by itself
    // keep quiet.
    bool save_document(bool tell_unlisted = false);
    // Asks for a new name and renames the document and its drawings (those
    // named "<old name> ..."). A name that would give one of them the name
    // of another drawing of the level is refused in the "Drawing Names"
    // alert, changing nothing.
    void rename_document();
    KRVFile* inq_document() const { return m_document.get(); }
    // The drawings of the open document, in browser order; null without one.
    DrawingList* inq_drawings() const { return m_drawings.get(); }
    // Whether the name or the drawings have unsaved changes.
    bool inq_document_changed() const;
    void set_document_changed(bool changed) { m_changed = changed; }

    // Runs the current image service into new drawings at the end of the
    // open level (FVLevelScanner), with names for images the source does
    // not name, then saves the level. The number of drawings made; a save
    // failure is reported.
    int scan_into_level(const std::vector<KRVString>& names);
    // Runs the current image service into target (new drawings under the
    // supplied names, or the selected drawings in turn), then saves the
    // level and selects what is left to scan (or puts the insertion point
    // after the new drawings). The number of drawings made or replaced.
    int scan_into(const FVLevelScanner::Target& target, const std::vector<KRVString>& names);

    // The quarter turns the next scan gives its images: those recorded by
    // the level's last drawing, else by its first; when neither records
    // one, the image-creation panel asks (cancelled: the last answer).
    int inq_scan_orientation();
    // The colour map of the open document (null without one, or when its
    // palettes could not be read).
    const LCol2VisAtt* inq_colour_map() const { return m_colour_map.get(); }

    // --- The scanning browser's commands. They act on the selection and on
    // whether the drawings' images or their names are selected.
    // Scan (tag 501): with drawings selected, rescans them (when some are
    // scanned and some not, asks whether to scan only the unscanned ones,
    // all, or nothing); at the insertion point, scans into new drawings.
    void scan_selection();
    // Asks names for new drawings and scans into them: at the insertion
    // point when names are selected, else at the end of the level.
    void scan_into_new_drawings();
    // Naming (tag 502): replaces the selected drawings' names, or inserts
    // names at the insertion point.
    void name_selection();
    // The naming commands never leave two drawings of the level one name:
    // names that would are refused in the "Drawing Names" alert, nothing
    // changes, and the names are asked again (see ask_unique_names).
    // Inserts names at the insertion point: the drawings from there take
    // the names asked for, the names after them move back and the last
    // ones drop off (so they may be given again).
    void insert_names();
    // Renames the selected drawings with as many names as are selected.
    void replace_names();
    // Takes the selected names out: the names after them move forward and
    // the last drawings get the names asked for.
    void delete_names();
    // Asks first ("Delete 3 drawings? Their scans and paint are erased from
    // the level.", Delete or Cancel, Cancel the default), then deletes the
    // selected drawings (the level's own folders are erased with their
    // scanner settings, drawstore rules); unless names are selected the
    // names stay with their positions. The level is saved when folders were
    // erased. False when cancelled, or (the user told) when a folder could
    // not be erased.
    bool delete_drawings();
    // The browser's insertion (true) or deletion key: answers whether it
    // was taken (also when refused with an alert for a missing service).
    bool browser_key(bool insertion);
    // Moves the selected drawings to the place of the typed name
    // (FVBrowserEdits::move_to_name) and selects them there; the browser's
    // next key acts on them. False when nothing moved.
    bool move_selection_to_name(const KRVString& name);
    void set_selection_kind(bool images, bool names);
    bool inq_images_selected() const { return m_images_selected; }
    bool inq_names_selected() const { return m_names_selected; }

    // Opens "-level <path>" and "-model <path>" arguments (a path without a
    // folder is taken in the current one).
    void set_command_line(const std::vector<KRVString>& args) { m_args = args; }
    void process_command_line();

    // Makes the image at path every drawing's reference image once it has
    // loaded; an image that cannot be loaded is reported and every
    // reference stays as it was. False then, or without drawings.
    bool load_reference_image(const KRVString& path);
    // Sets path (empty: none) as the one reference image of every drawing.
    void set_reference_image(const KRVString& path);
    // The first drawing's reference image, else the one last set.
    KRVString inq_reference_image() const;

    // --- Scan Scenes: the levels of chosen scenes are checked one by one for
    // drawings still unscanned; the user may open each such level to scan.
    void scan_scenes();
    // Offers the next pending level with unscanned drawings; true when it
    // opened one. Levels that cannot be read count as having none.
    bool check_next_scene_level();
    // The drawings of the level not yet scanned.
    virtual int count_unscanned_drawings(const KRVFile& level);
    std::size_t inq_pending_scene_levels() const;

    // The undo manager of the drawings (one step).
    ChangeMngr* inq_change_mngr() const { return m_undo.get(); }

    // --- Selection of drawings by position (start included, end not); the
    // browser window sets it, Select All and Select to End change it.
    void set_selection(int start, int end);
    int inq_selection_start() const { return m_sel_start; }
    int inq_selection_end() const { return m_sel_end; }
    // Gives the selected drawings the pegging value (peg letter A = 0.0 ...
    // J = 9.0); unscanned ones are skipped, and the user told how many.
    void set_pegging(double value);

    // Puts the selected drawings on the clipboard as "KRV Drawings" (the
    // paths of their folders). False when nothing is selected, or names
    // rather than images are.
    bool copy_drawings();
    // Replaces the selection (after asking) or inserts at the insertion
    // point the drawings on the clipboard, under names asked for them. The
    // block is checked whole first (a damaged one is refused with an
    // alert), the names asked next; only then are the selected drawings
    // deleted (delete_drawings; a folder that is itself pasted stays) and
    // the pasted ones inserted, so a refusal, Cancel or too few names leave
    // the level as it was. Names a drawing that stays already has are
    // refused as the naming commands refuse them. Answers whether it
    // changed.
    bool paste_drawings();

    // The current drawing became id (-1: none): with automatic saving on in
    // the preferences, the level is saved.
    void current_drawing_changed(int id);
    // Starts hearing the store's current drawing (done at start-up).
    void watch_current_drawing();

    // The threshold the next scan applies (255: none).
    void set_browser_threshold(int value) { m_threshold = value; }
    int inq_browser_threshold() const { return m_threshold; }

  private:
    // Takes document as the open one with its drawings.
    void take_document(std::unique_ptr<KRVFile> document);
    void drop_document();
    // Deletes the selection (FVBrowserEdits::delete_drawings) keeping the
    // folders in keep, saves the level, reports a failed erase.
    bool delete_selected(const std::vector<KRVString>& keep);
    // Asks the current naming service for names (inq_names with shown,
    // start, end, min and max) until they leave no two drawings of the
    // level one name: kept(n) answers the names the level's drawings keep
    // beside n new ones. Each refusal is told in the "Drawing Names" alert
    // (FVNames::repeated_name_refusal) and the names are asked again. Never
    // null; empty when the user cancelled, or after many refusals in a row.
    std::unique_ptr<KRVStringArray> ask_unique_names(
        const char* prompt, const KRVStringArray& shown, int start, int end, int min, int max,
        const std::function<KRVStringArray(int)>& kept);

    std::unique_ptr<ChangeMngr> m_undo;
    std::unique_ptr<FVCurrDrawWatcher> m_watcher;
    FVServiceTable m_services;
    std::unique_ptr<KRVFile> m_document;
    // The drawings the level listed when it was read or last saved here: a
    // drawing its kvd lists beyond these was added by another program.
    std::unique_ptr<KRVFileReferenceList> m_drawings_known;
    // The level's other values as read or last saved here: those still the
    // same at a save take what another program wrote meanwhile.
    std::unique_ptr<KRVFile> m_document_known;
    std::unique_ptr<KRVFileSet> m_pending_levels;
    std::unique_ptr<DrawingList> m_drawings;
    std::unique_ptr<GroupedPaletteList> m_palettes;
    std::unique_ptr<LCol2VisAtt> m_colour_map;
    int m_sel_start = 0;
    int m_sel_end = 0;
    bool m_changed = false;
    int m_threshold = 255;
    bool m_services_written = false;
    bool m_images_selected = true;
    bool m_names_selected = false;
    KRVString m_reference_image;
    std::vector<KRVString> m_args;
};

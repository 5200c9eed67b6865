/*
 * Puts Folvane's portable application object on screen: it supplies the menu, accelerator and
 * command tables and creates the browser window, replay panel and preferences dialog. The
 * constructor registers the resources by name, and InitInstance then loads them, creates the
 * windows and adds the services, whose registration calls back here to fill the Tools submenus. A
 * listed command is turned into a tag and reaches menu_command, which keeps the few that need a
 * window and passes the rest to FVApp_PBC. Document changes come back through browser_changed,
 * which redraws what is open.
 */
#include "scan/folvane/FVApp_qt.h"

#include <memory>

#include <QWidget>

#include "platform/capturekit/FileOpenService.h"
#include "platform/capturekit/ScanService.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/krvlib/KRVDLLManager.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/naming/BrowserNamingService.h"
#include "platform/panelkit/KRVAccelTable.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/KRVMenuResource.h"
#include "scan/folvane/DisEnableKRVApp.h"
#include "scan/folvane/FVPrefs.h"
#include "scan/folvane/FVPrefsDialog_qt.h"
#include "scan/folvane/FVReplayPanel_qt.h"
#include "scan/folvane/FVSeqBrowserWindow_qt.h"

namespace {

// Tools is the fourth menu; Image and Naming its first two submenus.
const std::vector<int> k_image_menu = {3, 0};
// Both paths count from 0 at the menu bar, so {3, 1} is the second entry of the fourth menu.
// Moving Tools, Image or Naming in register_resources means changing these too, or services land
// in another menu.
const std::vector<int> k_naming_menu = {3, 1};

// Pairs of command id and tag, closed by -1, -1 because the table is handed over as a bare pointer
// without a length. The ids must match those in the menu and accelerator tables below: Ctrl+O
// gives 57601, which becomes tag_open (102). Undo, Redo, Exit, the window commands, the pegging
// letters and the service items have no pair here.
const int k_command_table[] = {
    2300,  FVApp_PBC::tag_new_level,  // New Level
    2301,  FVApp_PBC::tag_new_model,  // New Model
    57601, FVApp_PBC::tag_open,           57603, FVApp_PBC::tag_save,
    2302,  FVApp_PBC::tag_rename,         57602, FVApp_PBC::tag_close,
    2304,  FVApp_PBC::tag_scan_scenes,    2303,  FVApp_PBC::tag_select_to_end,
    2305,  FVApp_PBC::tag_load_reference, 2306,  FVApp_PBC::tag_clear_reference,
    57642, FVApp_PBC::tag_select_all,     40007, FVApp_PBC::tag_next,
    40008, FVApp_PBC::tag_previous,       40070, FVApp_PBC::tag_preferences,
    2320,  FVApp_PBC::tag_peg_numeric,    2659,  FVApp_PBC::tag_replay,
    57634, FVApp_PBC::tag_copy,           57637, FVApp_PBC::tag_paste,
    51069, KRVApp_PBC::tag_introduction,  51070, KRVApp_PBC::tag_contents,
    57666, KRVApp_PBC::tag_index,         2660,  KRVApp_PBC::tag_about,
    51073, KRVApp_PBC::tag_terms,         -1,    -1};

}  // namespace

// Must run before InitInstance, which asks for both resources by the names given here.
void FVApp::register_resources() {
    using Item = KRVMenuResource::Item;
    static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    std::vector<Item> pegging;
    // The ten letters fill id_peg_first to id_peg_last exactly: C is 2310 + 2 = 2312 and J is
    // 2319. Numeric takes 2320, just past that range, and has its own pair in the command table.
    for (int i = 0; i < 10; ++i) {
        pegging.push_back(Item::command(letters[i], id_peg_first + i));
    }
    pegging.push_back(Item::command("Numeric...", 2320));
    // The text after a tab only shows the shortcut; the key itself works through the accelerator
    // table below. The Dummy items hold the Image and Naming submenus open until the first service
    // of each kind is registered.
    KRVMenuResource::add_resource(KRVMenuResource(
        "IDR_FOLVANE_MENU",
        {Item::popup("&File",
                     {Item::popup("&New", {Item::command("&Level...\tCtrl+L", 2300),
                                           Item::command("&Model...\tCtrl+M", 2301)}),
                      Item::command("&Open...\tCtrl+O", 57601), Item::command("&Close", 57602),
                      Item::separator(), Item::command("&Save\tCtrl+S", 57603), Item::separator(),
                      Item::command("E&xit\tCtrl+Q", KRVApp_PBC::id_app_exit)}),
         Item::popup("&Edit",
                     {Item::command("&Undo\tCtrl+Z", KRVApp_PBC::id_undo),
                      Item::command("&Redo\tCtrl+Y", KRVApp_PBC::id_redo), Item::separator(),
                      Item::command("&Copy\tCtrl+C", 57634), Item::command("&Paste\tCtrl+V", 57637),
                      Item::separator(), Item::command("Select A&ll\tCtrl+A", 57642),
                      Item::command("Select to &End\tCtrl+E", 2303)}),
         Item::popup("&Drawing", {Item::command("&Next\tRight", 40007),
                                  Item::command("&Previous\tLeft", 40008)}),
         Item::popup("&Tools",
                     {Item::popup("&Image", {Item::command("Dummy", 1)}),
                      Item::popup("&Naming", {Item::command("Dummy", 1)}),
                      Item::popup("&Set Pegging", pegging), Item::separator(),
                      Item::command("Rena&me...", 2302), Item::command("Scan Scenes...", 2304),
                      Item::command("Reference &Image...", 2305),
                      Item::command("C&lear Reference Image", 2306), Item::separator(),
                      Item::command("Replay...\tCtrl+R", 2659), Item::separator(),
                      Item::command("&Preferences...", 40070)}),
         Item::popup("&Window",
                     {Item::command("&Arrange All", KRVApp_PBC::id_window_arrange),
                      Item::command("&Cascade", KRVApp_PBC::id_window_cascade),
                      Item::command("Tile &Horizontally", KRVApp_PBC::id_window_tile_horz),
                      Item::command("Tile &Vertically", KRVApp_PBC::id_window_tile_vert)}),
         Item::popup("&Help",
                     {Item::command("&Introduction", 51069), Item::command("&Contents", 51070),
                      Item::command("Inde&x", 57666), Item::separator(),
                      Item::command("About Folvane", 2660), Item::command("&Terms", 51073)})}));
    // Each key carries the same id as its menu item, so both take one route. A shortcut changed
    // here must be changed in the menu text as well.
    KRVAccelTable::add_table(
        KRVAccelTable("IDR_FOLVANE_ACCEL", {{"Ctrl+L", 2300},
                                            {"Ctrl+M", 2301},
                                            {"Ctrl+O", 57601},
                                            {"Ctrl+S", 57603},
                                            {"Ctrl+Q", KRVApp_PBC::id_app_exit},
                                            {"Ctrl+Z", KRVApp_PBC::id_undo},
                                            {"Ctrl+Y", KRVApp_PBC::id_redo},
                                            {"Ctrl+C", 57634},
                                            {"Ctrl+V", 57637},
                                            {"Ctrl+A", 57642},
                                            {"Ctrl+E", 2303},
                                            {"Ctrl+R", 2659},
                                            {"Left", 40008},
                                            {"Right", 40007}}));
}

const int* FVApp::inq_command_table() {
    return k_command_table;
}

FVApp::FVApp() : m_disable(std::make_unique<DisEnableKRVApp>(this)) {
    m_disable_callback = m_disable.get();
    KRVDefaults::set_app_name("Folvane");
    register_resources();
}

// Next and Previous end here even while there is no browser, so they never reach the portable
// part.
void FVApp::menu_command(int tag) {
    if (tag == tag_next || tag == tag_previous) {
        if (m_browser) {
            m_browser->step(tag == tag_next);
        }
        return;
    }
    if (tag == tag_preferences) {
        if (FVPrefsDialog* dialog = inq_prefs_dialog(true)) {
            // Done at each opening, not just the first, because the dialog is kept between uses.
            // Raising it brings forward one that is already open behind other windows.
            dialog->propogate_state();
            dialog->show();
            dialog->raise();
        }
        return;
    }
    FVApp_PBC::menu_command(tag);
}

// Creates the dialog on first demand and keeps ownership. The answer is null when make is false
// and none exists yet, and also when the current preferences are not an FVPrefs, so callers must
// test it.
FVPrefsDialog* FVApp::inq_prefs_dialog(bool make) {
    if (!m_prefs_dialog && make) {
        if (auto* prefs = dynamic_cast<FVPrefs*>(inq_preferences())) {
            m_prefs_dialog = std::make_unique<FVPrefsDialog>(*prefs, this, inq_main_frame());
        }
    }
    return m_prefs_dialog.get();
}

FVApp::~FVApp() {
    // Goes first, while the main frame and preferences it was given still exist.
    m_prefs_dialog.reset();
    // The panel shows the document's drawings too.
    m_replay.reset();
    // The browser shows the document's drawings: it goes before them.
    m_browser.reset();
    // The services, which point at the callback, go with the portable part.
    m_disable_callback = nullptr;
}

// Answers 1 when the program may run, or 0 when the menu resource could not be set up, in which
// case no window or service has been made.
int FVApp::InitInstance() {
    set_names("Folvane");
    // The menu about to be loaded has its Dummy items again, so the first registration of each
    // kind must remove one.
    m_image_dummy_removed = false;
    m_naming_dummy_removed = false;
    if (!initialize("IDR_FOLVANE_MENU")) {
        return 0;
    }
    set_tag_cmd_table(k_command_table);
    load_accelerators("IDR_FOLVANE_ACCEL");
    DrawingProvider::set_change_mngr(inq_change_mngr());
    DrawingProvider::set_drawing_funcs(RefDrawing::create_functions());
    set_preferences(new FVPrefs());
    load_preferences();
    KRVDLLManager::init();
    m_replay = std::make_unique<FVReplayPanel>();
    set_pg_replay_panel(m_replay.get());
    app_did_init();
    m_browser = std::make_unique<FVSeqBrowserWindow>(*this);
    m_browser->create_frame();
    watch_current_drawing();
    // Read after load_preferences so that the saved value counts; without an FVPrefs the threshold
    // stays at 255, meaning none.
    if (auto* prefs = dynamic_cast<FVPrefs*>(inq_preferences())) {
        set_browser_threshold(prefs->inq_threshold());
    }
    // Registering appends a menu item, so the menu must exist by now. Order sets the index:
    // scanning becomes 0 (id 2400) and file opening 1 (id 2401), and the first is the fallback
    // when the remembered choice is unreadable. The services receive the address of
    // m_disable_callback, not its value.
    add_image_creation_service(
        std::make_unique<ScanService>(&m_disable_callback, nullptr, nullptr, false));
    add_image_creation_service(
        std::make_unique<FileOpenService>(&m_disable_callback, nullptr, nullptr, true));
    add_name_creation_service(std::make_unique<BrowserNamingService>());
    // Comes after the registrations because a remembered name can only be matched to a service
    // already in the table.
    read_current_services();
    set_auto_update(true);
    return 1;
}

// Either window may be missing, as during start-up before the browser is made, so both are tested.
void FVApp::browser_changed() {
    if (m_browser) {
        m_browser->refresh();
    }
    // An open replay panel shows scans and renames as they happen.
    if (m_replay && m_replay->inq_window() != nullptr && m_replay->inq_window()->isVisible()) {
        m_replay->frame_changed();
    }
}

// The new item goes to the end, leaving Dummy at position 0, where it is then removed. The flag
// limits this to the first call; a second removal would take out a real service.
void FVApp::register_image_creation(long index, const KRVString& name) {
    append_menu_item(k_image_menu, id_image_service_first + static_cast<int>(index), name);
    if (!m_image_dummy_removed) {
        remove_menu_item(k_image_menu, 0);
        m_image_dummy_removed = true;
    }
}

// Works like the image version with ids from 2500. At most 16 image services are kept, ending at
// 2415, so the two ranges cannot meet.
void FVApp::register_name_creation(long index, const KRVString& name) {
    append_menu_item(k_naming_menu, id_naming_service_first + static_cast<int>(index), name);
    if (!m_naming_dummy_removed) {
        remove_menu_item(k_naming_menu, 0);
        m_naming_dummy_removed = true;
    }
}

/*
 * Starts the program, routes menu tags and keys to commands, opens and closes browser windows and
 * takes everything down in order. InitInstance hands one undo manager to the service, the drawing
 * store and the updater, then opens the levels named on the command line. After that the commands
 * work mostly on the current browser or painting window. The service is switched on when a new
 * browser is shown and off when the last one goes. Edits a tool still holds are written through
 * apply_edits before an undo, a redo or a change of drawing.
 */
#include "pigmora/app/PigmoraApp_PBC.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pigmora/app/PGBackgroundFns.h"
#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGCurrDrawWatcher.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PGDocumentFns.h"
#include "pigmora/app/PGPrintFns.h"
#include "pigmora/app/PGTiffExport.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PaletteFns.h"
#include "pigmora/app/PigmoraPrefs.h"
#include "pigmora/app/PigmoraService.h"
#include "pigmora/app/ZtColModRefWindow_qt.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/PGUpdater.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/krvlib/KRVIdentity.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/ColourPanel_PBC.h"
#include "platform/panelkit/FileFinder.h"
#include "platform/panelkit/FileOpenPanel.h"
#include "platform/panelkit/KRVCmdUI.h"
#include "platform/panelkit/KRVEvent.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVPrefs.h"
#include "platform/panelkit/KRVWindow_qt.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "zteditdrawui/tools/ExtraDrawingMgr.h"
#include "zteditdrawui/tools/LightboxOptionsWin_PBC.h"
#include "zteditdrawui/tools/TracedLineQualityWin_PBC.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

PigmoraApp_PBC::PigmoraApp_PBC(int argc, char** argv)
    : KRVApp(false), m_undo(std::make_unique<ChangeMngr>(20)), m_argc(argc), m_argv(argv) {
    m_mult_files = true;
    // The stylist list is read from disk here, and the answer is kept for the whole run. A change
    // to the list therefore takes effect at the next start.
    m_stylist = is_stylist_slow();
    m_pigmora_mode = true;
    m_service_active = false;
    KRVDefaults::set_app_name("Pigmora");
}

PigmoraApp_PBC::~PigmoraApp_PBC() {
    // terminated() resets m_watcher after removing it, so the watcher is taken off here only if
    // that call did not happen.
    if (m_watcher) {
        CurrDrawMngr::inq_sysmngr()->remove_watcher(m_watcher.get());
    }
}

// Gives null when the global application is not set or is of another class, so callers test the
// result before use.
PigmoraApp_PBC* PigmoraApp_PBC::inq_pigmora_app() {
    return dynamic_cast<PigmoraApp_PBC*>(KRVApp_PBC::the_krv_app);
}

void PigmoraApp_PBC::register_resources() {
    PigmoraCommandTable::register_resources(menu_resource, accel_resource);
}

void PigmoraApp_PBC::install_command_table() {
    set_tag_cmd_table(PigmoraCommandTable::inq_tag_pairs());
}

void PigmoraApp_PBC::install_accelerators() {
    load_accelerators(accel_resource);
}

int PigmoraApp_PBC::InitInstance() {
    register_resources();
    set_names("Pigmora");
    // The menu resource has to be registered before it is passed to initialize. A failure returns
    // 0 before the service, the preferences and the undo links are made.
    const bool initialised = initialize(menu_resource);
    if (!initialised) {
        return 0;
    }
    install_command_table();
    install_accelerators();
    // The service and the preferences made here are read by app_did_init, which may also open
    // documents. Swapping the two calls would leave the service without the user's settings.
    finish_construction();
    app_did_init();
    set_auto_update(true);
    return 1;
}

// The undo manager goes out as a plain pointer to the service, the drawing store and the updater
// while m_undo keeps ownership. Whoever is added here must also be detached in terminated() before
// m_undo is reset.
void PigmoraApp_PBC::finish_construction() {
    m_service = std::make_unique<PigmoraService>(m_undo.get(), m_stylist, this);
    set_undo_manager(m_undo.get());
    DrawingProvider::set_change_mngr(m_undo.get());
    DrawingProvider::set_drawing_funcs(RefDrawing::create_functions());
    PGUpdater::set_change_mngr(m_undo.get());
    set_preferences(new PigmoraPrefs());
    set_file_finder(new FileFinder());
}

PigmoraPrefs* PigmoraApp_PBC::inq_pigmora_prefs() const {
    return dynamic_cast<PigmoraPrefs*>(inq_preferences());
}

void PigmoraApp_PBC::app_did_init() {
    KRVApp::app_did_init();
    init_dll();
    if (!m_watcher) {
        m_watcher = std::make_unique<PGCurrDrawWatcher>();
        CurrDrawMngr::inq_sysmngr()->add_watcher(m_watcher.get());
    }
    // These are the starting values only. Later changes of the preferences reach the service
    // through the methods ending in _changed, so a new service setting needs both places.
    if (PigmoraPrefs* prefs = inq_pigmora_prefs(); prefs != nullptr && m_service) {
        m_service->set_va_display_options(prefs->inq_current_display_option());
        m_service->set_rows_text(prefs->inq_default_rows_text());
        m_service->set_background_colour(prefs->inq_drawing_window_background());
        m_service->set_toolkit_fixed(prefs->inq_fix_toolkit());
    }
    PGBrowserWindow_PBC::set_destroying_hook(&PigmoraApp_PBC::window_destructing);
    set_open_callback([](KRVFile* file) { open_file(file); });
    // The command line comes last because it can open browsers straight away, and these need the
    // watcher, the service settings and the destroying hook in place.
    process_cmd_line_args();
}

// Runs as the hook for a browser that is being destroyed. The service is switched off before the
// document is destroyed, so the service is no longer active when the last document goes.
void PigmoraApp_PBC::window_destructing(PGDoc* doc, LCol2VisAtt* map) {
    PigmoraApp_PBC* app = inq_pigmora_app();
    // The browser going has left the list already: the service stays on
    // while any other document is open, current or not.
    if (app != nullptr && PGBrowserWindow_PBC::inq_open_windows().empty()) {
        app->deactivate_service_if_active();
    }
    destroy_document(doc, map, app == nullptr || app->is_stylist());
}

// Takes over file: it is deleted on the two early returns and otherwise handed to open_document.
// True means that a browser for the file is in front, whether it was opened now or earlier.
bool PigmoraApp_PBC::open_file(KRVFile* file) {
    PigmoraApp_PBC* app = inq_pigmora_app();
    if (app == nullptr) {
        delete file;
        return false;
    }
    // One document per folder: an open one is brought forward instead.
    if (PGBrowserWindow_PBC* open = PGBrowserWindow_PBC::inq_window(*file)) {
        delete file;
        open->order_to_front();
        open->make_key_and_order_to_front();
        return true;
    }
    PigmoraPrefs* prefs = app->inq_pigmora_prefs();
    // The two false arguments open the document without asking for a choice of drawings or
    // palettes; open_with_choice passes its own flags there. Without preferences the window gets 5
    // columns, no peg settings, display option 1 and one row of text.
    PGBrowserWindow_PBC* window =
        open_document(file, app->inq_change_mngr(), app->is_stylist(), false, false,
                      prefs != nullptr ? prefs->inq_num_columns() : 5,
                      prefs != nullptr ? prefs->inq_peg_prefs() : nullptr,
                      prefs != nullptr ? prefs->inq_current_display_option() : 1,
                      prefs != nullptr ? prefs->inq_default_rows_text() : 1);
    if (window == nullptr) {
        return false;
    }
    app->show_new_browser(window);
    return true;
}

void PigmoraApp_PBC::show_new_browser(PGBrowserWindow_PBC* window) {
    window->order_to_front();
    window->make_key_and_order_to_front();
    // became_main is called by hand only if bringing the window forward has not already made it
    // the current one, so that this step is not repeated for the same window.
    if (PGBrowserWindow_PBC::inq_curr_window() != window) {
        window->became_main();
    }
    // Comes after the window is current. For a second or later browser the service is already on
    // and the call does nothing.
    activate_service_if_inactive();
}

bool PigmoraApp_PBC::new_model() {
    PigmoraPrefs* prefs = inq_pigmora_prefs();
    // The menu entry is enabled for stylists only, but key_down calls menu_command without asking
    // for that state, so the test is needed here too.
    if (!m_stylist || prefs == nullptr) {
        return false;
    }
    PGBrowserWindow_PBC* window =
        new_model_document(m_undo.get(), prefs->inq_num_columns(), prefs->inq_peg_prefs(),
                           prefs->inq_current_display_option(), prefs->inq_default_rows_text());
    if (window == nullptr) {
        return false;
    }
    show_new_browser(window);
    return true;
}

bool PigmoraApp_PBC::open() {
    KRVUIServices* ui = KRVUIServices::inq_ui_services();
    if (ui == nullptr) {
        return false;
    }
    KRVUIServices::FilePanel panel;
    panel.title = "Open";
    panel.several = true;
    for (const std::string& type : inq_open_types()) {
        panel.extensions.push_back(KRVString(type.c_str()));
    }
    std::vector<KRVString> chosen;
    if (!ui->run_file_open_panel(panel, chosen) || chosen.empty()) {
        return false;
    }
    bool any = false;
    for (const KRVString& path : chosen) {
        // open_file stands on the left so that it runs for every chosen path. With any first, the
        // || would skip the remaining files after the first success. The result is true if at
        // least one file opened.
        any = open_file(new KRVFile(path)) || any;
    }
    return any;
}

bool PigmoraApp_PBC::open_selection() {
    FileOpenPanel panel("Open Selection");
    std::vector<KRVString> types;
    for (const std::string& type : inq_open_types()) {
        types.push_back(KRVString(type.c_str()));
    }
    const std::vector<KRVString> chosen = panel.run_modal_get_files(types, false);
    if (chosen.empty()) {
        return false;
    }
    // The extension decides which question is asked: a path ending in ".lvl" lets the user choose
    // drawings, and any other path lets the user choose palettes. The comparison is
    // case-sensitive.
    const bool level = std::filesystem::path(chosen.front().c_str()).extension() == ".lvl";
    return open_with_choice(new KRVFile(chosen.front()), level, !level);
}

bool PigmoraApp_PBC::open_with_choice(KRVFile* file_in, bool choose_drawings,
                                      bool choose_palettes) {
    // Ownership is taken at once, so the early returns delete the file. Only release() below
    // passes it on, to open_document.
    std::unique_ptr<KRVFile> file(file_in);
    if (!file) {
        return false;
    }
    // A selection of a document open already would be a second document
    // on the same folder: the open one comes forward instead.
    if (PGBrowserWindow_PBC* open = PGBrowserWindow_PBC::inq_window(*file)) {
        open->order_to_front();
        open->make_key_and_order_to_front();
        return true;
    }
    PigmoraPrefs* prefs = inq_pigmora_prefs();
    PGBrowserWindow_PBC* window =
        open_document(file.release(), m_undo.get(), m_stylist, choose_drawings, choose_palettes,
                      prefs != nullptr ? prefs->inq_num_columns() : 5,
                      prefs != nullptr ? prefs->inq_peg_prefs() : nullptr,
                      prefs != nullptr ? prefs->inq_current_display_option() : 1,
                      prefs != nullptr ? prefs->inq_default_rows_text() : 1);
    if (window == nullptr) {
        return false;
    }
    show_new_browser(window);
    return true;
}

// The results of the commands are not used here. Each case leaves the switch with break rather
// than return, because the busy cursor has to be switched off after it. Tags without a case go to
// the base class.
void PigmoraApp_PBC::menu_command(int tag) {
    using C = PigmoraCommandTable;
    busy_cursor(true);
    // The clipboard commands share one event made before the dispatch.
    KRVEvent event;
    switch (tag) {
        case C::tag_new_model:
            new_model();
            break;
        case C::tag_new_traced_level:
            new_traced_level();
            break;
        case C::tag_open:
            open();
            break;
        case C::tag_open_selection:
            open_selection();
            break;
        case C::tag_close:
            close("Closing");
            break;
        case C::tag_save:
            save();
            break;
        case C::tag_print:
            print();
            break;
        case C::tag_save_drawing_tiff:
            save_as_tiff();
            break;
        case C::tag_save_document_tiffs:
            save_as_tiffs();
            break;
        case C::tag_undo:
            undo();
            break;
        case C::tag_redo:
            redo();
            break;
        case C::tag_cut:
            cut(&event);
            break;
        case C::tag_copy:
            copy(&event);
            break;
        case C::tag_paste:
            paste(&event);
            break;
        case C::tag_select_all:
            select_all();
            break;
        // The four window tags share one case, and show_window tells them apart by the tag.
        case C::tag_show_browser:
        case C::tag_show_painting:
        case C::tag_show_palette:
        case C::tag_show_reference:
            show_window(tag);
            break;
        case C::tag_reg_layers:
            show_ink_pref_list();
            break;
        case C::tag_add_drawing:
            add_drawing();
            break;
        case C::tag_add_background:
            load_background();
            break;
        case C::tag_remove_background:
            unload_background();
            break;
        case C::tag_lock_background:
            toggle_lock_background();
            break;
        case C::tag_next:
            next_drawing();
            break;
        case C::tag_previous:
            previous_drawing();
            break;
        case C::tag_go_to:
            go_to_drawing();
            break;
        case C::tag_colours:
            show_colours();
            break;
        case C::tag_preferences:
            show_preferences();
            break;
        case C::tag_trace_viewing:
            show_trace_viewing();
            break;
        case C::tag_traced_quality:
            show_traced_quality();
            break;
        case C::tag_remove_drawings:
            remove_drawings();
            break;
        case C::tag_autofill:
            autofill();
            break;
        case C::tag_reg_to_ink_reset:
            reg_to_ink_reset();
            break;
        // The full-screen colour-model window is not shown by this program.
        case C::tag_full_screen_model:
            break;
        default:
            KRVApp::menu_command(tag);
            break;
    }
    busy_cursor(false);
}

bool PigmoraApp_PBC::save_as_tiff() {
    return PGTiffExport::save_as_tiff();
}

bool PigmoraApp_PBC::save_as_tiffs() {
    return PGTiffExport::save_as_tiffs();
}

void PigmoraApp_PBC::select_all() {
    if (m_stylist && m_service) {
        m_service->select_all();
    }
}

void PigmoraApp_PBC::show_window(int tag) {
    using C = PigmoraCommandTable;
    // Only windows that exist are shown; none is made here.
    KRVWindow* window = nullptr;
    switch (tag) {
        case C::tag_show_browser:
            window = PGBrowserWindow_PBC::inq_curr_window();
            break;
        case C::tag_show_painting:
            window = ZtDrawWindow::inq_curr_window();
            break;
        case C::tag_show_palette:
            window = PalWin::inq_curr_window();
            break;
        case C::tag_show_reference:
            window = ZtColModRefWindow::inq_curr_window();
            break;
        default:
            break;
    }
    if (window != nullptr) {
        window->make_key_and_order_to_front();
    }
}

void PigmoraApp_PBC::autofill() {
    if (ZtDrawWindow* painting = ZtDrawWindow::inq_curr_window()) {
        painting->autofill();
    }
}

// True only while the service is on, the current canvas shows a drawing and its ink index is above
// 0; index 0 does not count. The menu state and reg_to_ink_reset use the same test, so that the
// command is offered exactly when it passes.
bool PigmoraApp_PBC::reg_layer_current() const {
    const ZtDrawCanvas* canvas = ZtDrawCanvas::inq_curr_canvas();
    return m_service_active && canvas != nullptr && canvas->inq_displaydraw() != nullptr &&
           canvas->inq_curr_ink_index() > 0;
}

bool PigmoraApp_PBC::reg_to_ink_reset() {
    if (!reg_layer_current() || !m_service) {
        return false;
    }
    // The tool's pending edit is written before the drawing is locked and read, so that the reset
    // works on the drawing with that edit in it.
    apply_edits();
    // The current colour as the shown drawing's own logical colour: a
    // colour of a model the drawing does not use cannot be given.
    zt_lcolour colour = ZT_NO_LCOLOUR;
    const int id = ZtDrawCanvas::inq_curr_canvas()->inq_shown_id();
    // The colour is worked out while the drawing is locked, and unlock is called only after a lock
    // that gave a drawing. If the lock fails, colour stays ZT_NO_LCOLOUR and the method returns
    // false without calling the service.
    if (const Drawing* d = DrawingProvider::lock(id)) {
        colour =
            d->inq_templates_used()->to_lcolour(CurrLColManager::inq_sysmanager()->inq_currlcol());
        DrawingProvider::unlock(id);
    }
    return colour != ZT_NO_LCOLOUR && m_service->set_all_reg_to_ink(colour);
}

void PigmoraApp_PBC::show_ink_pref_list() {
    if (ZtDrawWindow* painting = ZtDrawWindow::inq_curr_window()) {
        painting->show_ink_display_preferences();
    }
}

void PigmoraApp_PBC::show_trace_viewing() {
    LightboxOptionsWin_PBC::show_lightbox_options();
}

void PigmoraApp_PBC::show_traced_quality() {
    TracedLineQualityWin_PBC::show_traced_qual();
}

void PigmoraApp_PBC::show_colours() {
    if (ColourPanel_PBC* colours = ColourPanel_PBC::inq_colour_panel()) {
        colours->show();
    }
}

void PigmoraApp_PBC::show_preferences() {
    if (KRVPrefs* prefs = inq_preferences()) {
        prefs->show_panel();
        prefs->propogate_state();
    }
}

// A null event and a key without a command both give -1 and go to the base class. Any other key
// runs its command directly, without update_command_ui, so commands must check their own
// preconditions.
bool PigmoraApp_PBC::key_down(KRVKeyEvent* event) {
    const int tag =
        event != nullptr ? PigmoraCommandTable::tag_for_key_code(event->inq_key_code()) : -1;
    if (tag == -1) {
        return KRVApp::key_down(event);
    }
    menu_command(tag);
    return true;
}

// Looks at the current browser's document only, which is also the one save() writes. Unsaved
// changes in another open document do not enable Save.
bool PigmoraApp_PBC::file_dirty() const {
    const PGBrowserWindow_PBC* window = PGBrowserWindow_PBC::inq_curr_window();
    return window != nullptr && window->inq_doc() != nullptr && window->inq_doc()->inq_dirty();
}

// Asks the canvas of the painting window, so it is false when that window or its canvas does not
// exist.
bool PigmoraApp_PBC::background_installed() {
    ZtDrawWindow* painting = ZtDrawWindow::inq_curr_window();
    ZtDrawCanvas* canvas = painting != nullptr ? painting->inq_drawcanvas() : nullptr;
    return canvas != nullptr && canvas->inq_non_place_paint_background_installed();
}

void PigmoraApp_PBC::update_command_ui(KRVCmdUI& cmd) {
    using C = PigmoraCommandTable;
    // The current drawing's background-reference image, when the painting
    // canvas shows one.
    ZtDrawWindow* painting = ZtDrawWindow::inq_curr_window();
    const ZtDrawCanvas* canvas = painting != nullptr ? painting->inq_drawcanvas() : nullptr;
    // Splits the background commands into two groups. With a reference image, only adding
    // drawings, and removing those already loaded, can be enabled. Without one, Add is offered
    // while no background is installed, and Remove and Lock once one is.
    const bool bg_ref_exists = canvas != nullptr && !canvas->inq_bg_ref().str().empty();
    switch (cmd.inq_id()) {
        case C::id_new_model:
            cmd.enable(m_stylist);
            break;
        case C::id_close:
        case C::id_print:
        case C::id_save_drawing_tiff:
        case C::id_save_document_tiffs:
        case C::id_next:
        case C::id_previous:
        case C::id_go_to:
            cmd.enable(file_exists());
            break;
        case C::id_select_all:
            cmd.enable(file_exists() && m_stylist);
            break;
        case C::id_save:
            cmd.enable(file_dirty());
            break;
        case C::id_undo:
        case C::id_redo: {
            const bool is_undo = cmd.inq_id() == C::id_undo;
            // Undo and Redo write the tool's pending edit first: Undo then
            // takes that edit back, and Redo has nothing left to redo.
            if (const KRVString pending = inq_pending_edit_label(); !pending.is_null()) {
                KRVString label(is_undo ? "Undo " : "Redo");
                if (is_undo) {
                    label += pending;
                }
                cmd.enable(is_undo);
                cmd.set_text(label);
                break;
            }
            KRVString label(is_undo ? "Undo " : "Redo ");
            const bool can =
                m_undo && (is_undo ? m_undo->can_undo(&label) : m_undo->can_redo(&label));
            cmd.enable(can);
            cmd.set_text(label);
            break;
        }
        case C::id_reg_to_ink_reset:
            cmd.enable(reg_layer_current());
            break;
        case C::id_add_background:
            cmd.enable(file_exists() && !background_installed() && !bg_ref_exists);
            break;
        case C::id_remove_background:
            cmd.enable(background_installed() && !bg_ref_exists);
            break;
        case C::id_lock_background:
            cmd.set_check(m_lock_bak);
            cmd.enable(background_installed() && !bg_ref_exists);
            break;
        case C::id_add_drawing:
            cmd.enable(bg_ref_exists);
            break;
        case C::id_remove_drawings: {
            const ExtraDrawingMgr* extra = ExtraDrawingMgr::inq_extra_draw_mgr();
            // Needs a manager with extra drawings loaded, an open document and a background
            // reference. The null test comes first because the manager may not exist.
            cmd.enable(extra != nullptr && extra->inq_extra_drawings_loaded() && file_exists() &&
                       bg_ref_exists);
            break;
        }
        default:
            KRVApp::update_command_ui(cmd);
            break;
    }
}

void PigmoraApp_PBC::undo() {
    // The pending edit has to reach the undo manager before undo() is called. Otherwise the step
    // before it would be taken back while the menu named the pending edit.
    apply_edits();
    if (m_undo) {
        m_undo->undo();
    }
}

void PigmoraApp_PBC::redo() {
    // Writing a pending edit first agrees with the menu, which offers no redo while such an edit
    // exists.
    apply_edits();
    if (m_undo) {
        m_undo->redo();
    }
}

namespace {

// Null without a current browser. Next, Previous and Go To then do nothing, which matters because
// a key can reach them while their menu entries are disabled.
SeqBrowserCanvas_PBC* curr_browser_canvas() {
    PGBrowserWindow_PBC* window = PGBrowserWindow_PBC::inq_curr_window();
    return window != nullptr ? window->inq_browser_canvas() : nullptr;
}

}  // namespace

void PigmoraApp_PBC::next_drawing() {
    if (SeqBrowserCanvas_PBC* canvas = curr_browser_canvas()) {
        canvas->f_forward();
        canvas->goto_current_frame();
    }
}

void PigmoraApp_PBC::previous_drawing() {
    if (SeqBrowserCanvas_PBC* canvas = curr_browser_canvas()) {
        canvas->f_backward();
        canvas->goto_current_frame();
    }
}

void PigmoraApp_PBC::go_to_drawing() {
    SeqBrowserCanvas_PBC* canvas = curr_browser_canvas();
    if (canvas == nullptr) {
        return;
    }
    KRVUIServices* ui = KRVUIServices::inq_ui_services();
    KRVString name;
    // The steps are chained: a missing panel service, a cancelled question or a name the canvas
    // does not find each leaves the browser at its present frame.
    if (ui != nullptr && ui->run_string_panel("Go To", "Drawing:", KRVString(), name) &&
        canvas->f_goto_draw_desc(name)) {
        canvas->goto_current_frame();
    }
}

void PigmoraApp_PBC::load_background() {
    // The background calls work on a copy of the lock flag. Only a successful call is taken over,
    // and the member and the menu title are then set together so that they cannot disagree.
    // Unloading and toggling follow the same pattern.
    bool locked = m_lock_bak;
    if (load_background_image(&locked)) {
        m_lock_bak = locked;
        set_toggle_lock_bak_title(locked);
    }
}

void PigmoraApp_PBC::unload_background() {
    bool locked = m_lock_bak;
    if (unload_background_image(&locked)) {
        m_lock_bak = locked;
        set_toggle_lock_bak_title(locked);
    }
}

void PigmoraApp_PBC::toggle_lock_background() {
    bool locked = m_lock_bak;
    if (toggle_background_lock(&locked)) {
        m_lock_bak = locked;
        set_toggle_lock_bak_title(locked);
    }
}

void PigmoraApp_PBC::add_drawing() {
    FileOpenPanel panel;
    const std::vector<KRVString> chosen = panel.run_modal_get_files({KRVString("lvl")}, false);
    // The panel takes the type without a dot, while extension() returns it with one. Of the chosen
    // names, "a.lvl" passes and "a.LVL" is dropped.
    if (chosen.empty() || std::filesystem::path(chosen.front().c_str()).extension() != ".lvl") {
        return;
    }
    ExtraDrawingMgr::add_drawing_list(choose_level_drawings(chosen.front()));
}

void PigmoraApp_PBC::remove_drawings() {
    if (ExtraDrawingMgr* mgr = ExtraDrawingMgr::inq_extra_draw_mgr()) {
        mgr->remove_extra_drawings();
    }
}

bool PigmoraApp_PBC::new_traced_level() {
    std::unique_ptr<KRVFile> level = create_traced_level(m_undo.get());
    // A null result stops before open_file. Otherwise release() hands the file over, and open_file
    // deletes it or passes it on.
    return level != nullptr && open_file(level.release());
}

bool PigmoraApp_PBC::print() {
    return print_current_drawing();
}

DrawingChoiceArray* PigmoraApp_PBC::inq_model_choice_array() const {
    return ZtColModRefWindow::inq_window()->inq_choices();
}

// Brings a command-line argument into the form open_level is given. "A" has no slash and becomes
// "./A"; "dir/A/" loses its last slash and becomes "dir/A"; "/" is kept because of the size test.
// Just one trailing slash is removed, so "dir//" becomes "dir/".
KRVString PigmoraApp_PBC::level_path_for(const KRVString& argument) {
    std::string path = argument.c_str();
    if (path.empty()) {
        return KRVString();
    }
    if (path.find('/') == std::string::npos) {
        path = "./" + path;
    }
    if (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return KRVString(path.c_str());
}

// Opens the level after each "-level". The bound i + 1 < m_argc means that a value always follows,
// so a "-level" at the very end is ignored. With the arguments "prog -level A", i is 1, "./A" is
// opened and the loop ends with i at 3.
void PigmoraApp_PBC::process_cmd_line_args() {
    for (int i = 1; i + 1 < m_argc; ++i) {
        if (std::strcmp(m_argv[i], "-level") != 0 || m_argv[i + 1][0] == '\0') {
            continue;
        }
        open_level(level_path_for(KRVString(m_argv[i + 1])));
        // Both words are kept as they were typed, not as the adjusted path, because
        // open_file_from_workspace compares them with the raw text it receives. They are recorded
        // even if the level did not open.
        m_args_taken.emplace_back(m_argv[i]);
        m_args_taken.emplace_back(m_argv[i + 1]);
        // Steps over the value, so that it is not itself examined as an option.
        ++i;
    }
}

bool PigmoraApp_PBC::open_file_from_workspace(const char* path, const char*) {
    if (path == nullptr || *path == '\0') {
        return true;
    }
    // An argument already handled by process_cmd_line_args is matched once and then erased. A
    // later request for the same path finds no record and is opened normally. The result is true
    // in every case, even when open_file fails.
    auto taken = std::find(m_args_taken.begin(), m_args_taken.end(), std::string(path));
    if (taken != m_args_taken.end()) {
        m_args_taken.erase(taken);
        return true;
    }
    open_file(new KRVFile(KRVString(path)));
    return true;
}

// Looks for login among the words of the list, separated by white space; the match must be exact,
// including case. A list that does not exist gives true. A folder or an unreadable file gives
// false and fills error if the caller passed one. A login that is simply not listed gives false
// and leaves error untouched.
bool PigmoraApp_PBC::is_stylist_at(const KRVString& path, const KRVString& login,
                                   KRVString* error) {
    std::error_code ec;
    const std::filesystem::path file(path.c_str());
    const auto status = std::filesystem::status(file, ec);
    // Tested before ec, because a missing file may set ec as well and would then be reported as a
    // read error.
    if (status.type() == std::filesystem::file_type::not_found) {
        return true;
    }
    if (ec || std::filesystem::is_directory(status)) {
        if (error != nullptr) {
            *error = KRVString("Cannot read the colour-stylist list ") + path +
                     (ec ? KRVString(": ") + ec.message().c_str() : KRVString(": a folder"));
        }
        return false;
    }
    std::ifstream in(file);
    if (!in) {
        if (error != nullptr) {
            *error = KRVString("Cannot read the colour-stylist list ") + path + ": " +
                     std::strerror(errno);
        }
        return false;
    }
    std::string word;
    while (in >> word) {
        // Only the first 255 characters of a word are compared: a word of 300 characters is cut to
        // 255 before the test.
        if (word.size() > 255) {
            word.resize(255);
        }
        if (word == login.c_str()) {
            return true;
        }
    }
    return false;
}

bool PigmoraApp_PBC::is_stylist_slow() {
    KRVString error;
    const bool stylist =
        is_stylist_at(inq_krv_directory() + "/color_stylists", get_user_login_name(), &error);
    // Only a list that could not be read is reported; a user who is not listed causes no message.
    if (!error.is_null()) {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    return stylist;
}

// Extensions without the dot, as the open panels take them. Both Open and Open Selection use this
// list, so "crm" files are offered to stylists only.
std::vector<std::string> PigmoraApp_PBC::inq_open_types() const {
    if (m_stylist) {
        return {"lvl", "crm"};
    }
    return {"lvl"};
}

// Called with the id of the drawing being left, where -1 means there is none to save. Pending
// edits are written first, so that they count in the dirty test and are part of the automatic
// save.
void PigmoraApp_PBC::curr_changed(int left_id, int) {
    apply_edits();
    PigmoraPrefs* prefs = inq_pigmora_prefs();
    if (prefs == nullptr || !prefs->inq_file_auto_save() || left_id == -1) {
        return;
    }
    Drawing* drawing = DrawingProvider::lock(left_id);
    // The state is copied while the drawing is locked, and the lock is given back before save()
    // runs.
    const bool dirty = drawing != nullptr && drawing->is_dirty();
    if (drawing != nullptr) {
        DrawingProvider::unlock(left_id);
    }
    // A closing browser lets its drawing go after the user answered about
    // the unsaved changes: "Don't save" must write nothing.
    if (dirty && PGBrowserWindow_PBC::inq_closing_window() == nullptr) {
        // Unlisted folders were named as the level opened and are named
        // again when the user saves; not at every drawing left.
        m_auto_saving = true;
        save();
        m_auto_saving = false;
    }
}

// The flag makes this and its counterpart below safe to repeat: showing a second browser does not
// activate the service twice, and deactivation without a prior activation does nothing.
void PigmoraApp_PBC::activate_service_if_inactive() {
    if (!m_service_active && m_pigmora_mode && m_service) {
        m_service->activate();
        m_service_active = true;
    }
}

void PigmoraApp_PBC::deactivate_service_if_active() {
    if (m_service_active && m_pigmora_mode && m_service) {
        m_service->deactivate();
        m_service_active = false;
    }
}

// A null label means that no edit is pending or that the service is off; update_command_ui then
// asks the undo manager instead.
KRVString PigmoraApp_PBC::inq_pending_edit_label() const {
    if (m_service_active && m_pigmora_mode && m_service) {
        return m_service->inq_pending_edit_label();
    }
    return KRVString();
}

void PigmoraApp_PBC::apply_edits() {
    if (m_service_active && m_pigmora_mode && m_service) {
        m_service->apply_edits();
    }
}

// The service and the browsers already open are told here. Browsers opened later read the option
// from the preferences, in open_file, open_with_choice or new_model. The number of text rows is
// handled the same way.
void PigmoraApp_PBC::current_display_option_changed(char option) {
    if (m_service) {
        m_service->set_va_display_options(option);
    }
    for (PGBrowserWindow_PBC* window : PGBrowserWindow_PBC::inq_open_windows()) {
        window->set_display_option(option);
    }
}

void PigmoraApp_PBC::default_rows_text_changed(int rows) {
    if (m_service) {
        m_service->set_rows_text(rows);
    }
    for (PGBrowserWindow_PBC* window : PGBrowserWindow_PBC::inq_open_windows()) {
        window->set_rows_text(rows);
    }
}

void PigmoraApp_PBC::drawing_window_background_changed(const KRVColour& colour) {
    if (m_service) {
        m_service->set_background_colour(colour);
    }
}

void PigmoraApp_PBC::toolkit_mode_changed(bool fixed) {
    if (m_service) {
        m_service->set_toolkit_fixed(fixed);
    }
}

bool PigmoraApp_PBC::save() {
    PGBrowserWindow_PBC* window = PGBrowserWindow_PBC::inq_curr_window();
    // The argument is true for a save the user asked for and false while curr_changed is saving by
    // itself, which keeps the unlisted folders from being named each time.
    return window != nullptr && window->save(!m_auto_saving);
}

bool PigmoraApp_PBC::open_level(const KRVString& path) {
    if (path.is_null()) {
        return false;
    }
    return open_file(new KRVFile(path));
}

// Closes the current browser or, if none is current, the last one in the list. With nothing open
// it returns true. It returns false only if the window refuses to close, and nothing has been
// deleted then.
bool PigmoraApp_PBC::close(const KRVString& reason) {
    PGBrowserWindow_PBC* window = PGBrowserWindow_PBC::inq_curr_window();
    if (window == nullptr) {
        const auto& all = PGBrowserWindow_PBC::inq_open_windows();
        if (all.empty()) {
            return true;
        }
        window = all.back();
    }
    if (!window->about_to_close(reason)) {
        return false;
    }
    // Deleting the browser runs window_destructing through the hook, which destroys its document.
    // The list is read again afterwards, because the deleted window must not be picked as the next
    // one.
    delete window;
    // The browser left in front takes over the painting, palette and
    // reference windows, as after its frame's close box.
    if (!PGBrowserWindow_PBC::inq_open_windows().empty()) {
        PGBrowserWindow_PBC* next = PGBrowserWindow_PBC::inq_open_windows().front();
        next->make_key_and_order_to_front();
        next->became_main();
    }
    return true;
}

bool PigmoraApp_PBC::file_exists() const {
    return !PGBrowserWindow_PBC::inq_open_windows().empty();
}

bool PigmoraApp_PBC::about_to_terminate() {
    // Asks the browsers one after another and stops at the first refusal. Those closed before it
    // stay closed: with three open and the second refusing, two remain and the program does not
    // quit.
    while (file_exists()) {
        if (!close("Quitting")) {
            break;
        }
    }
    if (file_exists()) {
        return false;
    }
    return KRVApp::about_to_terminate();
}

void PigmoraApp_PBC::terminated() {
    if (m_watcher) {
        CurrDrawMngr::inq_sysmngr()->remove_watcher(m_watcher.get());
        m_watcher.reset();
    }
    // The service goes first: it takes its callbacks and event sink back
    // while everything they reach still exists.
    m_service.reset();
    m_service_active = false;
    // Cleared along with the open callback, so that neither leads back into the application during
    // the rest of the shutdown.
    PGBrowserWindow_PBC::set_destroying_hook(nullptr);
    set_open_callback({});
    ZtColModRefWindow::delete_window();
    PalWin::delete_window();
    // The palette windows' background image belongs to the painting canvas.
    PaletteFns::set_background(nullptr);
    ZtDrawWindow::delete_window();
    // The windows that show drawings are deleted before the store gives up its objects. The store
    // and the updater then drop their pointers to the undo manager.
    DrawingProvider::delete_our_objects();
    DrawingProvider::set_change_mngr(nullptr);
    PGUpdater::set_change_mngr(nullptr);
    KRVApp::terminated();
    // Freed last, after the base class has finished too, because the application was itself given
    // this manager through set_undo_manager.
    m_undo.reset();
}

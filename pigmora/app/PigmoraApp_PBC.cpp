#include "pigmora/app/PigmoraApp_PBC.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGCurrDrawWatcher.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PGDocumentFns.h"
#include "pigmora/app/PGPrintFns.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PaletteFns.h"
#include "pigmora/app/PigmoraPrefs.h"
#include "pigmora/app/PigmoraService.h"
#include "pigmora/app/ZtColModRefWindow_qt.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/PGUpdater.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/krvlib/KRVIdentity.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/FileFinder.h"
#include "platform/panelkit/KRVAccelTable.h"
#include "platform/panelkit/KRVMenuResource.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

namespace {

enum Command {
    cmd_new_model = 57600,
    cmd_open = 57601,
    cmd_new_traced_level = 40040,
    cmd_print = 57607,
    cmd_exit = 57665,
    cmd_select_all = 57642,
    cmd_preferences = 40022,
    cmd_show_palette = 40030,
    cmd_show_reference = 40031,
};

const int k_command_table[] = {cmd_new_model,
                               PigmoraApp_PBC::tag_new_model,
                               cmd_open,
                               PigmoraApp_PBC::tag_open,
                               cmd_new_traced_level,
                               PigmoraApp_PBC::tag_new_traced_level,
                               cmd_print,
                               PigmoraApp_PBC::tag_print,
                               cmd_preferences,
                               PigmoraApp_PBC::tag_preferences,
                               cmd_exit,
                               PigmoraApp_PBC::tag_exit,
                               cmd_select_all,
                               PigmoraApp_PBC::tag_select_all,
                               cmd_show_palette,
                               PigmoraApp_PBC::tag_show_palette,
                               cmd_show_reference,
                               PigmoraApp_PBC::tag_show_reference,
                               -1,
                               -1};

}  // namespace

PigmoraApp_PBC::PigmoraApp_PBC(int argc, char** argv)
    : KRVApp(false), m_undo(std::make_unique<ChangeMngr>(20)), m_argc(argc), m_argv(argv) {
    m_mult_files = true;
    m_stylist = is_stylist_slow();
    m_pigmora_mode = true;
    m_service_active = false;
    KRVDefaults::set_app_name("Pigmora");
}

PigmoraApp_PBC::~PigmoraApp_PBC() {
    if (m_watcher) {
        CurrDrawMngr::inq_sysmngr()->remove_watcher(m_watcher.get());
    }
}

PigmoraApp_PBC* PigmoraApp_PBC::inq_pigmora_app() {
    return dynamic_cast<PigmoraApp_PBC*>(KRVApp_PBC::the_krv_app);
}

void PigmoraApp_PBC::register_resources() {
    using Item = KRVMenuResource::Item;
    KRVMenuResource::add_resource(KRVMenuResource(
        menu_resource,
        {Item::popup("&File", {Item::command("&New Model...", cmd_new_model),
                               Item::command("New &Traced Level...", cmd_new_traced_level),
                               Item::command("&Open...\tCtrl+O", cmd_open), Item::separator(),
                               Item::command("&Print...", cmd_print), Item::separator(),
                               Item::command("E&xit\tCtrl+Q", cmd_exit)}),
         Item::popup("&Edit", {Item::command("Select &All", cmd_select_all)}),
         Item::popup("&View", {Item::command("&Palette", cmd_show_palette),
                               Item::command("&Reference Window", cmd_show_reference)}),
         Item::popup("&Tools", {Item::command("&Preferences...", cmd_preferences)})}));
    KRVAccelTable::add_table(
        KRVAccelTable(accel_resource, {{"Ctrl+O", cmd_open}, {"Ctrl+Q", cmd_exit}}));
}

void PigmoraApp_PBC::install_command_table() {
    set_tag_cmd_table(k_command_table);
}

void PigmoraApp_PBC::install_accelerators() {
    load_accelerators(accel_resource);
}

int PigmoraApp_PBC::InitInstance() {
    register_resources();
    set_names("Pigmora");
    const bool initialised = initialize(menu_resource);
    if (!initialised) {
        return 0;
    }
    install_command_table();
    install_accelerators();
    finish_construction();
    app_did_init();
    set_auto_update(true);
    return 1;
}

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
    if (PigmoraPrefs* prefs = inq_pigmora_prefs(); prefs != nullptr && m_service) {
        m_service->set_va_display_options(prefs->inq_current_display_option());
        m_service->set_rows_text(prefs->inq_default_rows_text());
        m_service->set_background_colour(prefs->inq_drawing_window_background());
        m_service->set_toolkit_fixed(prefs->inq_fix_toolkit());
    }
    PGBrowserWindow_PBC::set_destroying_hook(&PigmoraApp_PBC::window_destructing);
    set_open_callback([](KRVFile* file) { open_file(file); });
    process_cmd_line_args();
}

void PigmoraApp_PBC::window_destructing(PGDoc* doc, LCol2VisAtt* map) {
    PigmoraApp_PBC* app = inq_pigmora_app();
    if (app != nullptr && PGBrowserWindow_PBC::inq_curr_window() == nullptr) {
        app->deactivate_service_if_active();
    }
    destroy_document(doc, map, app == nullptr || app->is_stylist());
}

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
    if (PGBrowserWindow_PBC::inq_curr_window() != window) {
        window->became_main();
    }
    activate_service_if_inactive();
}

bool PigmoraApp_PBC::new_model() {
    PigmoraPrefs* prefs = inq_pigmora_prefs();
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
    for (const std::string& type : inq_open_types()) {
        panel.extensions.push_back(KRVString(type.c_str()));
    }
    std::vector<KRVString> chosen;
    if (!ui->run_file_open_panel(panel, chosen) || chosen.empty()) {
        return false;
    }
    return open_file(new KRVFile(chosen.front()));
}

bool PigmoraApp_PBC::new_traced_level() {
    std::unique_ptr<KRVFile> level = create_traced_level(m_undo.get());
    return level != nullptr && open_file(level.release());
}

bool PigmoraApp_PBC::print() {
    return print_current_drawing();
}

DrawingChoiceArray* PigmoraApp_PBC::inq_model_choice_array() const {
    return ZtColModRefWindow::inq_window()->inq_choices();
}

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

void PigmoraApp_PBC::process_cmd_line_args() {
    for (int i = 1; i + 1 < m_argc; ++i) {
        if (std::strcmp(m_argv[i], "-level") != 0 || m_argv[i + 1][0] == '\0') {
            continue;
        }
        open_level(level_path_for(KRVString(m_argv[i + 1])));
        ++i;
    }
}

bool PigmoraApp_PBC::is_stylist_at(const KRVString& path, const KRVString& login,
                                   KRVString* error) {
    std::error_code ec;
    const std::filesystem::path file(path.c_str());
    const auto status = std::filesystem::status(file, ec);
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
    if (!error.is_null()) {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    return stylist;
}

std::vector<std::string> PigmoraApp_PBC::inq_open_types() const {
    if (m_stylist) {
        return {"lvl", "crm"};
    }
    return {"lvl"};
}

void PigmoraApp_PBC::curr_changed(int left_id, int) {
    apply_edits();
    PigmoraPrefs* prefs = inq_pigmora_prefs();
    if (prefs == nullptr || !prefs->inq_file_auto_save() || left_id == -1) {
        return;
    }
    Drawing* drawing = DrawingProvider::lock(left_id);
    const bool dirty = drawing != nullptr && drawing->is_dirty();
    if (drawing != nullptr) {
        DrawingProvider::unlock(left_id);
    }
    if (dirty) {
        save();
    }
}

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

void PigmoraApp_PBC::apply_edits() {
    if (m_service_active && m_pigmora_mode && m_service) {
        m_service->apply_edits();
    }
}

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
    return window != nullptr && window->save();
}

bool PigmoraApp_PBC::open_level(const KRVString& path) {
    if (path.is_null()) {
        return false;
    }
    return open_file(new KRVFile(path));
}

bool PigmoraApp_PBC::close(const KRVString& reason) {
    PGBrowserWindow_PBC* window = PGBrowserWindow_PBC::inq_curr_window();
    if (window == nullptr) {
        const auto& all = PGBrowserWindow_PBC::inq_open_windows();
        if (all.empty()) {
            return true;
        }
        window = all.back();
    }
    PGDoc* doc = window->inq_doc();
    if (doc != nullptr && doc->inq_dirty() && !window->save()) {
        return false;
    }
    window->set_close_reason(reason);
    delete window;
    return true;
}

bool PigmoraApp_PBC::file_exists() const {
    return !PGBrowserWindow_PBC::inq_open_windows().empty();
}

bool PigmoraApp_PBC::about_to_terminate() {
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
    PGBrowserWindow_PBC::set_destroying_hook(nullptr);
    set_open_callback({});
    ZtColModRefWindow::delete_window();
    PalWin::delete_window();
    // The palette windows' background image belongs to the painting canvas.
    PaletteFns::set_background(nullptr);
    ZtDrawWindow::delete_window();
    DrawingProvider::delete_our_objects();
    DrawingProvider::set_change_mngr(nullptr);
    PGUpdater::set_change_mngr(nullptr);
    KRVApp::terminated();
    m_undo.reset();
}

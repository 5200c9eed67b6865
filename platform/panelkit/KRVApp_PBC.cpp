/*
 * Implements the window-independent half of an application object: it turns command ids into
 * actions, runs the idle pass, stores preferences and starts outside programs. A command passes
 * the input gate, then the tag table; an id with a tag ends in menu_command, while an id without
 * one is offered to the main window and then to framework_command. Many steps are virtual hooks
 * that do nothing or answer false here, so a windowed subclass supplies the visible effects. The
 * interface registry and the input gate are shared by the whole process, while the command table,
 * undo manager and event sink belong to the object. Quitting switches updates off before
 * terminated drops the borrowed pointers.
 */
#include "platform/panelkit/KRVApp_PBC.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include "platform/krvlib/BaseFileFinder.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/GeneralIStream.h"
#include "platform/krvlib/KRVDLLManager.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/EventSink.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "platform/panelkit/KRVCmdUI.h"
#include "platform/panelkit/KRVMenuResource.h"
#include "platform/panelkit/KRVPrefs.h"
#include "platform/panelkit/KRVWindow_PBC.h"
#include "platform/panelkit/ProcessLog.h"

// POSIX leaves this declaration to the program. start_process hands it to posix_spawnp, so a child
// gets the same environment as this process.
extern char** environ;

KRVApp_PBC* KRVApp_PBC::the_krv_app = nullptr;

namespace {

// The map is a local static, built at the first call, so add_interface also works from the
// constructor of a static object in another source file.
std::map<std::string, bool (*)(KRVApp_PBC*)>& interfaces() {
    static std::map<std::string, bool (*)(KRVApp_PBC*)> builders;
    return builders;
}

// Percent-escapes everything but the characters that are safe in a URL
// path, so a file path cannot change the meaning of the address.
std::string escape_for_url(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Bytes are taken as unsigned char because isalnum is undefined for negative values and the
    // shift below needs an index from 0 to 15. A space, 0x20, gives hex[2] and hex[0], so "a b"
    // becomes "a%20b"; a literal percent sign becomes "%25".
    for (unsigned char c : text) {
        if (std::isalnum(c) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

// The object made last becomes the current one, whatever the pointer held before.
KRVApp_PBC::KRVApp_PBC(bool) {
    the_krv_app = this;
}

KRVApp_PBC::~KRVApp_PBC() {
    // Cleared only when it still points here, so deleting an older object leaves a newer one
    // registered.
    if (the_krv_app == this) {
        the_krv_app = nullptr;
    }
}

void KRVApp_PBC::set_names(const char* name) {
    m_name = KRVString(name);
}

// The resource name is stored even when the lookup fails, so inq_menu_resource then returns a name
// that has no registered menu.
bool KRVApp_PBC::initialize(const char* menu_resource) {
    m_menu_resource = KRVString(menu_resource);
    return KRVMenuResource::find_resource(menu_resource) != nullptr;
}

void KRVApp_PBC::app_did_init() {}

bool KRVApp_PBC::about_to_terminate() {
    return true;
}

// The undo manager and event sink are not owned, so they are forgotten and not deleted. After this
// an idle pass no longer reaches either of them.
void KRVApp_PBC::terminated() {
    m_auto_update = false;
    m_undo_manager = nullptr;
    m_event_sink = nullptr;
}

// about_to_terminate can refuse, and then nothing has changed yet. Otherwise updates stop first,
// so an override of set_auto_update still finds the undo manager and sink in place. Output streams
// are flushed before request_exit, whose override may end the process without coming back.
void KRVApp_PBC::quit_app() {
    if (!about_to_terminate()) {
        return;
    }
    set_auto_update(false);
    terminated();
    std::fflush(nullptr);
    request_exit(0);
}

void KRVApp_PBC::init_dll() {
    KRVDLLManager::init();
}

bool KRVApp_PBC::accept_another_file() {
    return false;
}

bool KRVApp_PBC::open_file_from_workspace(const char*, const char*) {
    return false;
}

bool KRVApp_PBC::load_interface(const char* name) {
    if (name == nullptr) {
        return false;
    }
    // find is used and not the index operator, which would add an empty entry for each unknown
    // name. A name registered with a null builder fails in the same way as an unknown one.
    auto it = interfaces().find(name);
    return it != interfaces().end() && it->second != nullptr && it->second(this);
}

void KRVApp_PBC::add_interface(const char* name, bool (*builder)(KRVApp_PBC* app)) {
    if (name != nullptr) {
        // Registering a name again replaces its earlier builder.
        interfaces()[name] = builder;
    }
}

// Each pair takes two ints, so pairs must hold 2 * max_pairs values unless the end mark comes
// sooner. With {100, 7, 101, -1, -1, -1} the table gets (100, 7) and (101, -1), and the third pair
// stops the loop. command_table_changed runs on both paths, so an override also learns of a table
// that was emptied.
void KRVApp_PBC::set_tag_cmd_table(const int* pairs, int max_pairs) {
    m_cmd_table.clear();
    if (pairs == nullptr) {
        command_table_changed();
        return;
    }
    for (int i = 0; i < max_pairs; ++i) {
        const int id = pairs[2 * i];
        const int tag = pairs[2 * i + 1];
        if (id == -1 && tag == -1) {
            break;
        }
        m_cmd_table.emplace_back(id, tag);
    }
    command_table_changed();
}

void KRVApp_PBC::command_table_changed() {}

// Adds the end mark to a copy and counts whole pairs. An id left over at the end gets no tag: {5,
// 9, 6} grows to five values, which count as two pairs, (5, 9) and (6, -1). An empty vector gives
// just the end mark and so an empty table.
void KRVApp_PBC::set_tag_cmd_table(const std::vector<int>& pairs) {
    std::vector<int> ended = pairs;
    ended.push_back(-1);
    ended.push_back(-1);
    set_tag_cmd_table(ended.data(), static_cast<int>(ended.size() / 2));
}

// Searches in table order, so the first of several entries for one id wins. An entry whose tag is
// -1 gives the same answer as no entry, which is what lets command_chosen pass both on.
int KRVApp_PBC::get_tag_for_command(unsigned int command_id) {
    for (const auto& [id, tag] : m_cmd_table) {
        if (static_cast<unsigned int>(id) == command_id) {
            return tag;
        }
    }
    return -1;
}

namespace {

std::function<void()>& input_gate() {
    static std::function<void()> gate;
    return gate;
}

}  // namespace

void KRVApp_PBC::set_input_gate(std::function<void()> gate) {
    input_gate() = std::move(gate);
}

void KRVApp_PBC::run_input_gate() {
    // Calling an empty std::function throws bad_function_call, so the gate is tested first.
    if (input_gate()) {
        input_gate()();
    }
}

// The gate runs before the lookup, so other work has been told to stop before a handler changes
// data. An id with a tag ends at menu_command even if that tag does nothing there; the main window
// sees only ids without one. For example, 57665 with no tag and not taken by the main window
// reaches framework_command and quits.
void KRVApp_PBC::command_chosen(int command_id) {
    run_input_gate();
    const int tag = get_tag_for_command(static_cast<unsigned int>(command_id));
    if (tag != -1) {
        menu_command(tag);
        return;
    }
    KRVWindow_PBC* main = KRVWindow_PBC::inq_main_window();
    if (main != nullptr && main->handle_command(command_id)) {
        return;
    }
    framework_command(command_id);
}

void KRVApp_PBC::menu_command(int tag) {
    switch (tag) {
        case tag_about:
        case tag_terms:
        case tag_introduction:
        case tag_contents:
        case tag_index:
            run_help(tag);
            break;
        default:
            break;
    }
}

bool KRVApp_PBC::framework_command(int command_id) {
    if (command_id == id_app_exit) {
        quit_app();
        // True means that the id was recognised, also when about_to_terminate refused and the
        // program goes on running.
        return true;
    }
    return false;
}

// Tags without a page, tag_about among them, give a null string. The function is static, so it
// takes the program's name from the_krv_app: for a program named "Paint", tag 51074 leads to
// help/paint/terms.html below the common folder.
KRVString KRVApp_PBC::inq_help_page_path(int tag) {
    const char* topic = nullptr;
    switch (tag) {
        case tag_terms:
            topic = "terms";
            break;
        case tag_introduction:
            topic = "introduction";
            break;
        case tag_contents:
            topic = "contents";
            break;
        case tag_index:
            topic = "index";
            break;
        default:
            return KRVString();
    }
    KRVString path = inq_krv_directory();
    path.append_path("help");
    // Each program has pages of its own, made from its own documents.
    if (the_krv_app != nullptr && !the_krv_app->m_name.is_null()) {
        std::string program = the_krv_app->m_name.str();
        for (char& c : program) {
            // tolower is undefined for negative values other than EOF, so the character goes
            // through unsigned char.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        path.append_path(KRVString(program));
    }
    path.append_path(KRVString(topic) + ".html");
    return path;
}

// The choices are tried in a fixed order: the About panel, the check that the page exists, the
// installed opener, BROWSER, then show_help_page. An opener ends the matter even when it fails;
// BROWSER is not tried after it.
void KRVApp_PBC::run_help(int tag) {
    if (tag == tag_about) {
        const std::string name = m_name.is_null() ? std::string("Celvan") : m_name.str();
        const std::string message = name + "\nCelvan production suite, version 0.1";
        ui_run_alert_panel(message.c_str(), ("About " + name).c_str());
        return;
    }
    const KRVString page = inq_help_page_path(tag);
    if (!inq_file_exists(page)) {
        const std::string message = "The help page \"" + page.str() + "\" is not installed.";
        ui_run_alert_panel(message.c_str(), "Help");
        return;
    }
    if (m_help_opener) {
        if (!m_help_opener(page)) {
            const std::string message = "The help page \"" + page.str() + "\" could not be shown.";
            ui_run_alert_panel(message.c_str(), "Help");
        }
        return;
    }
    const char* browser = std::getenv("BROWSER");
    std::string why;
    if (browser != nullptr && *browser != '\0') {
        if (!start_process(KRVString(browser),
                           {KRVString("file://" + escape_for_url(page.str()))})) {
            why = std::string("The web browser \"") + browser +
                  "\" named by BROWSER could not be started. Set BROWSER to a web browser, or "
                  "clear it to read Help in the program's own window.";
        }
    } else {
        // The answer is not read here; the alert below depends on why alone. An override that
        // fails must therefore put text in why for the user to be told.
        show_help_page(page, &why);
    }
    if (!why.empty()) {
        const std::string message =
            "The help page \"" + page.str() + "\" could not be opened. " + why;
        ui_run_alert_panel(message.c_str(), "Help");
    }
}

bool KRVApp_PBC::show_help_page(const KRVString& page, std::string* why) {
    if (start_process(KRVString("xdg-open"), {KRVString("file://" + escape_for_url(page.str()))})) {
        return true;
    }
    if (why != nullptr) {
        *why =
            "xdg-open could not be started: install xdg-utils, or set BROWSER to a web "
            "browser, then choose Help again; or open the page in a web browser.";
    }
    return false;
}

bool KRVApp_PBC::set_menu_item_text(int, const KRVString&) {
    return false;
}

KRVString KRVApp_PBC::inq_menu_item_text(int) const {
    return KRVString();
}

bool KRVApp_PBC::set_menu_item_enabled(int, bool) {
    return false;
}

bool KRVApp_PBC::inq_menu_item_enabled(int) const {
    return false;
}

bool KRVApp_PBC::set_menu_item_checked(int, bool) {
    return false;
}

bool KRVApp_PBC::inq_menu_item_checked(int) const {
    return false;
}

bool KRVApp_PBC::append_menu_item(const std::vector<int>&, int, const KRVString&) {
    return false;
}

bool KRVApp_PBC::remove_menu_item(const std::vector<int>&, int) {
    return false;
}

void KRVApp_PBC::update_command_ui(KRVCmdUI&) {}

void KRVApp_PBC::set_undo_manager(ChangeMngr* manager) {
    m_undo_manager = manager;
}

// The answers of the menu setters are ignored, so this can be called when there is no menu to
// change.
void KRVApp_PBC::update_undo_menu_items(const ChangeMngr* manager, int undo_id, int redo_id) {
    if (manager == nullptr) {
        set_menu_item_text(undo_id, KRVString("Undo"));
        set_menu_item_enabled(undo_id, false);
        set_menu_item_text(redo_id, KRVString("Redo"));
        set_menu_item_enabled(redo_id, false);
        return;
    }
    set_menu_item_text(undo_id, manager->inq_undo_menu_text());
    set_menu_item_enabled(undo_id, manager->can_undo(nullptr));
    set_menu_item_text(redo_id, manager->inq_redo_menu_text());
    set_menu_item_enabled(redo_id, manager->can_redo(nullptr));
}

// This and the four handlers below answer false when no sink is set, so the caller can treat the
// event as not handled.
bool KRVApp_PBC::key_down(KRVKeyEvent* event) {
    return m_event_sink != nullptr && m_event_sink->key_down(event);
}

bool KRVApp_PBC::key_up(KRVKeyEvent* event) {
    return m_event_sink != nullptr && m_event_sink->key_up(event);
}

bool KRVApp_PBC::cut(KRVEvent* event) {
    return m_event_sink != nullptr && m_event_sink->cut(event);
}

bool KRVApp_PBC::copy(KRVEvent* event) {
    return m_event_sink != nullptr && m_event_sink->copy(event);
}

bool KRVApp_PBC::paste(KRVEvent* event) {
    return m_event_sink != nullptr && m_event_sink->paste(event);
}

void KRVApp_PBC::set_auto_update(bool on) {
    m_auto_update = on;
}

// A nested call returns at once, which matters when a step below runs the event loop itself. The
// busy cursor is released in each outer pass, also with updates off. update comes first so that
// the menu items, update objects and windows after it show what it changed.
void KRVApp_PBC::idle_pass() {
    if (m_in_idle_pass) {
        return;
    }
    if (m_auto_update) {
        m_in_idle_pass = true;
        update();
        // Read after update, which may have set or cleared the manager. Without one the Undo and
        // Redo items are left as they are.
        if (m_undo_manager != nullptr) {
            update_undo_menu_items(m_undo_manager);
        }
        KRVAutoUpdate::inq_system_auto_update()->update_all();
        refresh_command_states();
        update_windows();
        m_in_idle_pass = false;
    }
    // A long edit's busy cursor lasts until the windows show what it did.
    KRVUIServices::inq_ui_services()->release_busy_until_idle();
}

void KRVApp_PBC::refresh_command_states() {}

void KRVApp_PBC::update() {}

void KRVApp_PBC::update_windows() {}

void KRVApp_PBC::set_preferences(KRVPrefs* prefs) {
    // Resetting a unique_ptr to the pointer it already holds would delete the object and keep a
    // dangling pointer, so the same object is let through untouched.
    if (prefs != m_prefs.get()) {
        m_prefs.reset(prefs);
    }
}

KRVString KRVApp_PBC::inq_preferences_path() const {
    // A program that was never named falls back on the name in KRVDefaults. With the name "Paint"
    // the path ends in Paint/Paint.prefs.
    const KRVString name = m_name.is_null() ? KRVDefaults::inq_app_name() : m_name;
    KRVString path = get_user_krv_directory();
    path.append_path(name);
    path.append_path(name + ".prefs");
    return path;
}

bool KRVApp_PBC::load_preferences() {
    const KRVString path = inq_preferences_path();
    // An object must already be set, even when the file exists, because its class descriptor tells
    // the reader below what to expect.
    if (!m_prefs || !inq_file_exists(path)) {
        return false;
    }
    GeneralIStream is(path.c_str());
    if (is.inq_error_state() != 0) {
        is.alert_user_if_error();
        return false;
    }
    std::unique_ptr<KRVObject> obj(is.read_owned_object(m_prefs->inq_class_descriptor()));
    if (obj == nullptr || is.inq_error_state() != 0) {
        // A partly read object is dropped: only a whole one replaces the
        // preferences in use.
        is.alert_user_if_error();
        return false;
    }
    // The cast relies on the descriptor given to read_owned_object. The old object is deleted
    // here, so pointers taken earlier from inq_preferences must not be used after a successful
    // load.
    m_prefs.reset(static_cast<KRVPrefs*>(obj.release()));
    return true;
}

bool KRVApp_PBC::save_preferences() {
    if (!m_prefs) {
        return false;
    }
    const KRVString path = inq_preferences_path();
    KRVString folder = path.get_path();
    if (!inq_file_exists(folder) && makedirpath(folder, 0777) != 0) {
        const std::string message =
            "Cannot make the folder \"" + folder.str() + "\" for the preferences.";
        ui_run_alert_panel(message.c_str(), "Preferences");
        return false;
    }
    // Written beside the old file and renamed over it, so a failed write
    // never leaves the user without preferences.
    const KRVString temp = path + ".tmp";
    bool ok = false;
    {
        // The inner block destroys the stream before the file is renamed or removed. ok is
        // declared outside it to carry the result of closing, which decides whether the new file
        // may replace the old one.
        BinOStream os(temp.c_str(), 1, -1);
        os.insert_with_class_hdr(m_prefs.get());
        ok = os.close_stream();
        if (!ok) {
            os.alert_user_if_error();
        }
    }
    if (!ok) {
        std::remove(temp.c_str());
        return false;
    }
    KRVString reason;
    if (!krv_rename(temp, path, &reason)) {
        std::remove(temp.c_str());
        const std::string message =
            "Cannot save the preferences to \"" + path.str() + "\": " + reason.str();
        ui_run_alert_panel(message.c_str(), "Preferences");
        return false;
    }
    return true;
}

void KRVApp_PBC::set_file_finder(BaseFileFinder* finder) {
    // As with the preferences, passing the finder already owned must not delete it.
    if (finder != m_file_finder.get()) {
        m_file_finder.reset(finder);
    }
}

void KRVApp_PBC::busy_cursor(bool busy) {
    KRVUIServices::inq_ui_services()->set_busy_cursor(busy);
}

// With the setting "base/%s/view" and the path "a b" the result is "base/a%20b/view"; only the
// first "%s" is replaced. Without a "%s", "base" gives "base?path=a%20b" and "base?x=1" gives
// "base?x=1&path=a%20b". A null path counts as empty.
KRVString KRVApp_PBC::web_address_for(const char* key, const char* path) {
    if (key == nullptr || *key == '\0') {
        return KRVString();
    }
    const std::string address = KRVDefaults::inq_default(key, "").str();
    if (address.empty()) {
        return KRVString();
    }
    const std::string escaped = escape_for_url(path != nullptr ? path : "");
    const auto at = address.find("%s");
    if (at != std::string::npos) {
        return KRVString(address.substr(0, at) + escaped + address.substr(at + 2));
    }
    const char joiner = address.find('?') == std::string::npos ? '?' : '&';
    return KRVString(address + joiner + "path=" + escaped);
}

bool KRVApp_PBC::call_web_browser(const char* key, const char* path) {
    const KRVString address = web_address_for(key, path);
    if (address.is_null()) {
        const std::string message = "No web page is set for \"" +
                                    std::string(key != nullptr ? key : "") +
                                    "\". Set its address under that name in the settings.";
        ui_run_alert_panel(message.c_str(), "Web Page");
        return false;
    }
    const char* browser = std::getenv("BROWSER");
    const KRVString program((browser != nullptr && *browser != '\0') ? browser : "xdg-open");
    // The address is a single argument and no shell is involved, so characters such as & in it
    // need no quoting. Success means that the program started, not that the page was shown.
    if (!start_process(program, {address})) {
        const std::string message =
            "The web page could not be opened: " + program.str() + " did not start.";
        ui_run_alert_panel(message.c_str(), "Web Page");
        return false;
    }
    return true;
}

// argv borrows the character buffers of program and args, so both must stay unchanged until
// posix_spawnp returns. The const_casts only satisfy its signature; it does not write to the
// strings.
bool KRVApp_PBC::start_process(const KRVString& program, const std::vector<KRVString>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const KRVString& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    // The null pointer marks the end of the argument list for the new program.
    argv.push_back(nullptr);
    const std::string log = inq_process_log_path(program).str();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the child in the order they were added, so descriptor 1 is already the
    // log when it is copied to 2. Sharing one open file also shares its write position, so output
    // and errors follow each other and do not overwrite.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawnp returns the error number itself and does not use -1 with errno, so any value
    // but zero is a failure. No child needs reaping then.
    if (started != 0) {
        return false;
    }
    // The caller does not wait for the child; a detached thread reaps it so
    // it does not linger as a zombie.
    std::thread([pid] {
        // pid is captured by value because start_process may return before this thread runs. The
        // exit status is collected only to free the process entry.
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

// Without an override quit_app simply returns to its caller after the cleanup.
void KRVApp_PBC::request_exit(int) {}

bool KRVApp_PBC::pump_messages() {
    return true;
}

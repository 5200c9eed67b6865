#include "scene/KRVScene.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeGraph.h"
#include "coversheet/CoverSheet.h"
#include "coversheet/KRVCamera.h"
#include "coversheet/KRVFieldChart.h"
#include "platform/krvlib/BaseFileFinder.h"
#include "platform/krvlib/KRVDLLUsageList.h"
#include "platform/krvlib/KRVDateAndTime.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVUIServices.h"
#include "scene/KRVAssetManager.h"
#include "scene/KRVSceneWatcher.h"
#include "scene/SceneFolderStamp.h"
#include "scene/TransitionalAssets.h"
#include "xsheet/model/ChangeMarkCount.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/store_control/XSheetStoreController.h"

KRV_DEFINE_PERSISTENT(KRVScene, "KRVObject", -1)

const KRVString KRVScene::contents_part("Scene.contents");
const KRVString KRVScene::xsheet_part("XSheet");
const KRVString KRVScene::coversheet_part("CoverSheet");
const KRVString KRVScene::graph_part("Graph");
const KRVString KRVScene::dll_usage_part("DLLUsage");
const KRVString KRVScene::assets_part("Assets");
const KRVString KRVScene::kvd_part("kvd");
const KRVString KRVScene::drawing_window_tags_marker("drawing_window_tags");

namespace {

std::vector<KRVSceneWatcher*>& watchers() {
    static std::vector<KRVSceneWatcher*> list;
    return list;
}

// Each notification walks a copy: a watcher may add or remove watchers.
template <class Call>
void tell_watchers(Call call) {
    std::vector<KRVSceneWatcher*> copy = watchers();
    for (KRVSceneWatcher* w : copy) {
        call(w);
    }
}

// The parts a save may write; "~" files of these left by an interrupted
// save are removed before a new save starts.
std::vector<KRVString> part_names() {
    return {KRVScene::contents_part, KRVScene::xsheet_part,    KRVScene::coversheet_part,
            KRVScene::graph_part,    KRVScene::dll_usage_part, KRVScene::kvd_part};
}

const char* const admin = ".  Contact your system administrator.";

// Whether anything at all stands at path (a link included).
bool exists_at(const KRVString& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

KRVString in_folder(const KRVString& folder, const KRVString& name) {
    KRVString path = folder;
    path.append_path(name);
    return path;
}

// The opening words of every alert about a scene folder that will not open.
KRVString cannot_open(const KRVString& path) {
    return KRVString("Could not open the scene ") + path;
}

// What keeps the folder at path from being opened as a scene before
// anything in it is read, as the alert's text; empty when nothing does.
KRVString folder_problem(const KRVString& path) {
    struct stat st {};
    if (path.is_null() || ::stat(path.c_str(), &st) != 0) {
        if (!path.is_null() && errno != ENOENT && errno != ENOTDIR) {
            return cannot_open(path) + ": " + std::strerror(errno) + ".";
        }
        return cannot_open(path) + ": there is no folder of that name.";
    }
    if (!S_ISDIR(st.st_mode)) {
        return KRVString("Could not open ") + path +
               ": it is a file, not a scene folder (a scene is a folder of part files).";
    }
    if (::access(path.c_str(), R_OK | X_OK) != 0) {
        return cannot_open(path) + ": the folder cannot be read (" + std::strerror(errno) + ").";
    }
    if (!exists_at(in_folder(path, KRVScene::contents_part))) {
        return KRVString("Could not open ") + path + ": the folder holds no scene (there is no " +
               KRVScene::contents_part + " file in it).";
    }
    return KRVString();
}

// The store's detail without its closing advice and full stop.
std::string plain_detail(const KRVString& detail) {
    std::string text = detail.str();
    const std::string advice = admin;
    if (text.size() >= advice.size() &&
        text.compare(text.size() - advice.size(), advice.size(), advice) == 0) {
        text.erase(text.size() - advice.size());
    }
    while (!text.empty() && (text.back() == '.' || text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// The alerts for a failed save or load name the scene's folder; detail is
// the store's or the stream's own message.
KRVString save_failure_message(const KRVString& path, const KRVString& detail) {
    KRVString message =
        KRVString("Could not save the scene ") + path + ": the scene keeps its unsaved changes.";
    const std::string text = plain_detail(detail);
    if (!text.empty()) {
        message = message + "\n" + text + ".";
    }
    return message;
}

KRVString load_failure_message(const KRVString& path, const KRVString& detail) {
    // A part that is simply not there is the likeliest story: a folder
    // copied in part, or a part deleted by hand.
    for (const KRVString& name :
         {KRVScene::xsheet_part, KRVScene::coversheet_part, KRVScene::graph_part}) {
        if (!exists_at(in_folder(path, name))) {
            return cannot_open(path) + ": its part file " + name +
                   " is missing, so the scene is incomplete.";
        }
    }
    if (!exists_at(in_folder(path, KRVScene::kvd_part)) &&
        !exists_at(in_folder(path, KRVScene::assets_part))) {
        return cannot_open(path) + ": its list of drawings and sounds (the file " +
               KRVScene::kvd_part + ", or " + KRVScene::assets_part +
               " in older scenes) is missing, so the scene is incomplete.";
    }
    const std::string text = plain_detail(detail);
    if (text.empty()) {
        return cannot_open(path) + ": a part of it cannot be read.";
    }
    return cannot_open(path) + ": a part of it is damaged or cannot be read.\n" + text + ".";
}

// Stands in for the user interface while a load or a save works through
// the store: the alerts of the store and of its streams name a part file
// and end in advice the user cannot act on, so they are kept, and the load
// or save tells the user once, in words about the scene. Everything else
// goes to the services in use. Alerts kept from a load or save that
// succeeds are shown afterwards as they came.
class CollectedAlerts : public KRVUIServices {
  public:
    CollectedAlerts() : m_inner(KRVUIServices::inq_ui_services()) {
        m_before = KRVUIServices::set_ui_services(this);
    }
    ~CollectedAlerts() override { stop(); }
    CollectedAlerts(const CollectedAlerts&) = delete;
    CollectedAlerts& operator=(const CollectedAlerts&) = delete;

    // Puts the services in use back; what was kept stays.
    void stop() {
        if (m_active) {
            KRVUIServices::set_ui_services(m_before);
            m_active = false;
        }
    }
    // The first alert's text; empty when none came.
    KRVString first() const { return m_alerts.empty() ? KRVString() : m_alerts.front().message; }
    // Shows the kept alerts after all.
    void show_kept() {
        for (const Alert& a : m_alerts) {
            m_inner->run_alert_panel(a.message, a.title, KRVString("OK"), KRVString(), KRVString());
        }
        m_alerts.clear();
    }

    int run_alert_panel(const KRVString& message, const KRVString& title, const KRVString& first,
                        const KRVString& second, const KRVString& third) override {
        if (!second.is_null() || !third.is_null()) {
            // A question is no failure report: the user answers it.
            return m_inner->run_alert_panel(message, title, first, second, third);
        }
        m_alerts.push_back({message, title});
        return 1;
    }
    int run_alert_panel_with_default(const KRVString& message, const KRVString& title,
                                     const KRVString& first, const KRVString& second,
                                     const KRVString& third, int default_answer) override {
        if (!second.is_null() || !third.is_null()) {
            return m_inner->run_alert_panel_with_default(message, title, first, second, third,
                                                         default_answer);
        }
        return run_alert_panel(message, title, first, second, third);
    }
    bool run_file_open_panel(const FilePanel& panel, std::vector<KRVString>& chosen) override {
        return m_inner->run_file_open_panel(panel, chosen);
    }
    bool run_file_save_panel(const FilePanel& panel, KRVString& chosen) override {
        return m_inner->run_file_save_panel(panel, chosen);
    }
    bool run_replace_panel(const KRVString& path, const KRVString& title) override {
        return m_inner->run_replace_panel(path, title);
    }
    bool run_string_panel(const KRVString& title, const KRVString& prompt, const KRVString& initial,
                          KRVString& answer) override {
        return m_inner->run_string_panel(title, prompt, initial, answer);
    }
    void set_abort_panel_message(const KRVString& message) override {
        m_inner->set_abort_panel_message(message);
    }
    void set_busy_cursor(bool busy) override { m_inner->set_busy_cursor(busy); }
    bool run_print_dialog(PrintRequest& request) override {
        return m_inner->run_print_dialog(request);
    }
    bool run_page_setup(PageSetup& setup) override { return m_inner->run_page_setup(setup); }
    bool run_modal_dialog(KRVModalDialog& dialog) override {
        return m_inner->run_modal_dialog(dialog);
    }

  private:
    struct Alert {
        KRVString message;
        KRVString title;
    };
    KRVUIServices* m_inner;
    KRVUIServices* m_before = nullptr;
    bool m_active = true;
    std::vector<Alert> m_alerts;
};

// Reads one part with class header from the store's current folder; null
// (store failed, the user told once) when it is missing or does not read.
// what names the object the part must hold, for the alert.
template <class T>
T* read_part(XSheetStoreController* store, const KRVString& name, const char* what) {
    if (store->inq_has_failed()) {
        return nullptr;
    }
    KRVIStream* is = store->open_load_file(name);
    T* part = nullptr;
    if (is != nullptr && !store->inq_has_failed()) {
        part = T::read_owned_from(*is);
    }
    bool read = store->close_stream(is);
    if (read && part == nullptr) {
        // A well-formed stream holding a null object reports no error by
        // itself, yet the scene cannot do without the part.
        store->set_failed(KRVString("Could not read the file ") + name + ": it holds no " + what +
                          admin);
    }
    if (!read || part == nullptr) {
        store->set_failed();
        delete part;
        return nullptr;
    }
    return part;
}

// Writes obj as the part name through the store.
void write_part(XSheetStoreController* store, const KRVString& name, KRVObject* obj) {
    KRVOStream* os = store->open_save_file(name);
    if (os != nullptr) {
        os->insert_with_class_hdr(obj);
        store->close_stream(os);
    }
}

}  // namespace

KRVScene::KRVScene() {
    tell_will_create();
    m_xsheet = new XSheet(this);
    m_graph = new CNodeGraph(m_xsheet);
    m_cover_sheet = new CoverSheet(this);
    m_assets = new KRVAssetManager();
    m_camera = new KRVCamera(this);
    m_field_chart = new KRVFieldChart(this);
    tell_was_created();
}

KRVScene* KRVScene::inq_unsetup_scene() {
    return new KRVScene();
}

KRVScene::KRVScene(KRVIStream& is) : KRVObject(is) {
    XSheetStoreController* store = inq_xs_store_control();
    // Only a scene load reads the other parts: a scene object met inside
    // some other stream must not make its reader open files in whatever
    // folder is current. Such a scene has no parts and is only deleted.
    if ((store->inq_mode_flags() & XSheetStoreController::ModeLoading) == 0) {
        return;
    }
    tell_will_load();
    m_xsheet = read_part<XSheet>(store, xsheet_part, "exposure sheet");
    m_cover_sheet = read_part<CoverSheet>(store, coversheet_part, "cover sheet");
    if (!store->inq_has_failed()) {
        CNode::read_tags_pos_info = store->inq_file_exists(drawing_window_tags_marker);
        m_graph = read_part<CNodeGraph>(store, graph_part, "graph");
        CNode::read_tags_pos_info = true;
    }
    if (!store->inq_has_failed()) {
        m_assets = TransitionalAssets::load_asset_manager(store);
        if (m_assets == nullptr && !store->inq_has_failed()) {
            m_assets = new KRVAssetManager();
        }
    }
    m_camera = new KRVCamera(this);
    m_field_chart = new KRVFieldChart(this);
    tell_was_loaded();
}

KRVScene::~KRVScene() {
    ChangeMarkCount::forget(this);
    tell_will_delete();
    SceneFolderStamp::forget(this);
    delete m_graph;
    delete m_xsheet;
    delete m_cover_sheet;
    delete m_assets;
    delete m_camera;
    delete m_field_chart;
    tell_was_deleted();
}

KRVScene* KRVScene::load_from_file(const KRVString& path, BaseFileFinder* finder) {
    XSheetStoreController* store = inq_xs_store_control();
    if (store->inq_has_failed()) {
        store->clear_failed();
    }
    // What is plainly wrong with the folder itself is told in the user's
    // words before the store opens anything.
    if (const KRVString problem = folder_problem(path); !problem.is_null()) {
        run_alert_panel(problem.c_str(), XSheetStoreController::alert_title);
        delete finder;
        return nullptr;
    }
    store->set_mode_flags(XSheetStoreController::ModeTrackChanges |
                          XSheetStoreController::ModeLoading);
    CollectedAlerts alerts;
    // Locked before the folder is opened: opening it may finish a commit
    // that a save left, which must never be the commit of a save running
    // now in another process.
    lock_file(path, false);
    store->open_folder(path, XSheetStoreController::FolderMustExist);
    set_file_finder(finder);

    KRVScene* scene = nullptr;
    KRVIStream* is = store->open_load_file(contents_part);
    if (is != nullptr && !store->inq_has_failed()) {
        scene = KRVScene::read_owned_from(*is);
    }
    bool read = store->close_stream(is);
    if (read && scene == nullptr) {
        store->set_failed(KRVString("Could not read the file ") + contents_part +
                          ": it holds no scene" + admin);
    }
    if (!read) {
        store->set_failed();
    }
    // Taken under the lock: what this load read, not what a save that
    // follows it wrote.
    SceneFolderStamp stamp;
    if (scene != nullptr && !store->inq_has_failed()) {
        stamp = SceneFolderStamp::take(*store->inq_root_folder());
    }
    // Every part is read: the load completion below touches no file of
    // the folder, and may wait on the user for lost files.
    unlock_file(path);
    alerts.stop();

    if (store->inq_has_failed()) {
        delete scene;
        scene = nullptr;
        const KRVString message = load_failure_message(path, alerts.first());
        run_alert_panel(message.c_str(), XSheetStoreController::alert_title);
        store->clear_failed();
    } else {
        alerts.show_kept();
    }
    if (scene != nullptr) {
        // The folder as the store resolved it: a relative path would name
        // another folder once the store has made the scene folder current.
        scene->m_current_file = *store->inq_root_folder();
        SceneFolderStamp::remember(scene, stamp);
        if (scene->load_finished_with_abort()) {
            delete scene;
            scene = nullptr;
        } else if (BaseFileFinder* f = inq_file_finder();
                   f != nullptr && f->inq_file_replaced_flag()) {
            scene->m_xsheet->set_needs_saving();
        }
    }
    delete_file_finder();
    store->set_mode_flags(XSheetStoreController::ModeTrackChanges);
    if (store->inq_has_failed()) {
        store->clear_failed();
    }
    return scene;
}

bool KRVScene::load_finished_with_abort() {
    if (!has_all_parts()) {
        return true;
    }
    if (m_xsheet->load_finished_with_abort(this)) {
        return true;
    }
    m_cover_sheet->just_loaded_into(this);
    bool abort = m_graph->load_finished_with_abort(m_xsheet);
    if (!abort) {
        // Column ratios of older scenes become ratioed keys once every track
        // and its source are in place; nothing else converts them.
        m_xsheet->convert_ratioed_columns();
    }
    tell_fully_loaded();
    return abort;
}

void KRVScene::storer(KRVOStream& os) {
    XSheetStoreController* store = inq_xs_store_control();
    // Only a scene save writes the other parts: a scene object written into
    // some other stream must not make its writer put part files in whatever
    // folder is current.
    if (!store->inq_tilde_saving_enabled()) {
        KRVObject::storer(os);
        return;
    }
    tell_will_save();
    KRVObject::storer(os);
    if (!has_all_parts()) {
        // A scene object read outside a load has no parts to write.
        store->set_failed(KRVString("Could not save the scene: it has no exposure sheet, cover "
                                    "sheet or graph") +
                          admin);
        tell_was_saved();
        return;
    }
    if (m_assets == nullptr) {
        m_assets = new KRVAssetManager();
    }
    if (m_xsheet->inq_needs_saving() && !store->inq_has_failed()) {
        write_part(store, xsheet_part, m_xsheet);
    }
    if (m_cover_sheet->inq_needs_saving() && !store->inq_has_failed()) {
        write_part(store, coversheet_part, m_cover_sheet);
    }
    if (!store->inq_has_failed()) {
        write_part(store, graph_part, m_graph);
    }
    m_assets->mark_all_unused();
    mark_used_assets();
    m_assets->remove_unused_assets();
    if (!store->inq_has_failed()) {
        TransitionalAssets::save_asset_manager(m_assets, store);
    }
    if (!store->inq_has_failed()) {
        KRVDLLUsageList* usage = make_dll_usage_list();
        write_part(store, dll_usage_part, usage);
        delete usage;
    }
    tell_was_saved();
}

namespace {
std::function<void(const KRVString&)>& save_start_observer() {
    static std::function<void(const KRVString&)> fn;
    return fn;
}
}  // namespace

void KRVScene::set_save_start_observer(std::function<void(const KRVString& path)> fn) {
    save_start_observer() = std::move(fn);
}

bool KRVScene::save_to_file(const KRVString& path, bool write_all, bool track_changes, bool as_copy,
                            const std::function<bool()>& may_write_over) {
    if (save_start_observer()) {
        save_start_observer()(path);
    }
    XSheetStoreController* store = inq_xs_store_control();
    // A store left failed by some other user must not fail this save.
    if (store->inq_has_failed()) {
        store->clear_failed();
    }
    store->set_mode_flags((track_changes ? XSheetStoreController::ModeTrackChanges : 0) |
                          (write_all ? XSheetStoreController::ModeWriteAll : 0));
    store->check_disc_space();
    store->set_tilde_saving_enabled(true);
    CollectedAlerts alerts;
    // Held to the end of the save: no other process loads or saves this
    // folder meanwhile.
    bool result = lock_file(path, true);
    // Stops the save before the store opens the folder (which finishes
    // commits and clears stale "~" files): nothing in it is touched.
    auto stop_unwritten = [&]() {
        store->set_tilde_saving_enabled(false);
        alerts.stop();
        alerts.show_kept();
        unlock_file(path);
        store->set_mode_flags(XSheetStoreController::ModeTrackChanges);
        return false;
    };
    // A newer version's folder keeps lists and parts this version cannot
    // write back: a save here would leave a scene neither version reads
    // whole; so does a folder whose kvd names a revision no version
    // writes. Checked under the lock, so that such a version saving at
    // this moment is seen too.
    if (result) {
        const std::string kept = TransitionalAssets::unwritable_kvd_reason(path);
        if (!kept.empty()) {
            stop_unwritten();
            const KRVString message = save_failure_message(
                path, KRVString("Its file ") + in_folder(path, kvd_part) + " " + kept +
                          ". Use Save As to save the scene in a new folder");
            run_alert_panel(message.c_str(), XSheetStoreController::alert_title);
            return false;
        }
    }
    // Compared under the lock: a check made before it lets another save
    // that starts at the same moment write between the check and this save.
    if (result && may_write_over && SceneFolderStamp::changed_on_disk(this)) {
        if (!may_write_over()) {
            return stop_unwritten();
        }
        // Every part, so that the folder holds this scene whole rather than
        // its changed parts beside the other writer's.
        store->set_mode_flags((track_changes ? XSheetStoreController::ModeTrackChanges : 0) |
                              XSheetStoreController::ModeWriteAll);
    }
    if (store->open_folder(path, XSheetStoreController::FolderMakeWhenMissing)) {
        store->discard_stale_tilde_files(part_names());
    }
    KRVOStream* os = store->open_save_file(contents_part);
    if (os != nullptr) {
        os->insert_with_class_hdr(this);
        store->close_stream(os);
        store->save_finished();
    } else {
        result = false;
    }
    store->set_tilde_saving_enabled(false);
    alerts.stop();
    if (store->inq_has_failed()) {
        // A refused save leaves nothing behind: its "~" files never count.
        store->discard_unfinished_save();
        const KRVString message = save_failure_message(path, alerts.first());
        run_alert_panel(message.c_str(), XSheetStoreController::alert_title);
        store->clear_failed();
        result = false;
    } else {
        alerts.show_kept();
    }
    if (result) {
        KRVString marker = *store->inq_root_folder();
        marker.append_path(drawing_window_tags_marker);
        if (store->inq_file_exists(marker)) {
            store->delete_file(marker);
            // The save itself stands; the store has told the user.
            store->clear_failed();
        }
        if (!as_copy) {
            m_current_file = *store->inq_root_folder();
            // Only now, with every part in place, do the changed marks go.
            set_just_saved();
            SceneFolderStamp::remember(this, SceneFolderStamp::take(m_current_file));
        }
    }
    unlock_file(path);
    store->set_mode_flags(XSheetStoreController::ModeTrackChanges);
    return result;
}

void KRVScene::set_needs_saving() {
    if (inq_xs_store_control()->update_dirty_flags()) {
        m_dirty |= XSheetStoreController::DirtyChanged;
        ChangeMarkCount::add(this);
    }
}

void KRVScene::set_just_saved() {
    m_dirty = inq_xs_store_control()->clear_flags_after_save(m_dirty);
    if (m_xsheet != nullptr) {
        m_xsheet->set_just_saved();
    }
    if (m_cover_sheet != nullptr) {
        m_cover_sheet->set_just_saved();
    }
}

bool KRVScene::inq_needs_saving() const {
    if (inq_xs_store_control()->check_needs_saving_flags(m_dirty)) {
        return true;
    }
    if ((m_xsheet != nullptr && m_xsheet->inq_needs_saving()) ||
        (m_cover_sheet != nullptr && m_cover_sheet->inq_needs_saving())) {
        return true;
    }
    return const_cast<KRVScene*>(this)->inq_tw_scene_needs_saved();
}

bool KRVScene::inq_tw_scene_needs_saved() {
    std::vector<KRVSceneWatcher*> copy = watchers();
    return std::any_of(copy.begin(), copy.end(),
                       [this](KRVSceneWatcher* w) { return w->inq_scene_needs_saved(this); });
}

void KRVScene::mark_used_assets() {
    if (m_xsheet != nullptr) {
        m_xsheet->mark_used_assets();
    }
    if (m_graph != nullptr) {
        m_graph->mark_used_assets();
    }
}

void KRVScene::get_dependencies(KRVStringList& list, bool flag) {
    if (m_xsheet != nullptr) {
        m_xsheet->get_dependencies(list, flag);
    }
}

int KRVScene::inq_scene_length() const {
    return m_xsheet != nullptr ? m_xsheet->inq_scene_length() : 0;
}

const KRVString& KRVScene::inq_scratch_file() {
    static KRVString result;
    KRVString name = m_current_file.get_file();
    if (name.is_null()) {
        name = "unnamed.scene";
    }
    std::replace(name.str().begin(), name.str().end(), ' ', '_');
    KRVDateAndTime now;
    now.set_to_now();
    result = inq_krv_scratch_directory();
    result.append_path(now.inq_date_string(0) + "+" + now.inq_time_string(3) + "+" + name);
    return result;
}

bool KRVScene::lock_file(const KRVString& path, bool for_saving) {
    return inq_xs_store_control()->lock_folder(path, for_saving);
}

bool KRVScene::unlock_file(const KRVString&) {
    inq_xs_store_control()->unlock_folder();
    return true;
}

bool KRVScene::has_all_parts() const {
    return m_xsheet != nullptr && m_cover_sheet != nullptr && m_graph != nullptr;
}

void KRVScene::add_watcher(KRVSceneWatcher* watcher) {
    watchers().push_back(watcher);
}

void KRVScene::remove_watcher(KRVSceneWatcher* watcher) {
    auto& list = watchers();
    list.erase(std::remove(list.begin(), list.end(), watcher), list.end());
}

KRVDLLUsageList* KRVScene::make_dll_usage_list() const {
    auto* usage = new KRVDLLUsageList();
    if (m_graph != nullptr) {
        m_graph->record_dll_usage(usage);
    }
    return usage;
}

void KRVScene::tell_will_create() {
    tell_watchers([this](KRVSceneWatcher* w) { w->scene_will_create(this); });
}
void KRVScene::tell_was_created() {
    tell_watchers([this](KRVSceneWatcher* w) { w->scene_was_created(this); });
}
void KRVScene::tell_will_delete() {
    tell_watchers([this](KRVSceneWatcher* w) { w->scene_will_delete(this); });
}
void KRVScene::tell_was_deleted() {
    tell_watchers([this](KRVSceneWatcher* w) { w->scene_was_deleted(this); });
}
void KRVScene::tell_will_load() {
    tell_watchers([this](KRVSceneWatcher* w) { w->scene_will_load(this, inq_xs_store_control()); });
}
void KRVScene::tell_was_loaded() {
    tell_watchers(
        [this](KRVSceneWatcher* w) { w->scene_was_loaded(this, inq_xs_store_control()); });
}
void KRVScene::tell_fully_loaded() {
    tell_watchers(
        [this](KRVSceneWatcher* w) { w->scene_fully_loaded(this, inq_xs_store_control()); });
}
void KRVScene::tell_will_save() {
    tell_watchers([this](KRVSceneWatcher* w) { w->scene_will_save(this, inq_xs_store_control()); });
}
void KRVScene::tell_was_saved() {
    tell_watchers([this](KRVSceneWatcher* w) { w->scene_was_saved(this, inq_xs_store_control()); });
}

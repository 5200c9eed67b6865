#pragma once
// KRVScene: one scene of the scene-composition program. It owns the
// exposure sheet, the compositing graph, the cover sheet, the asset manager,
// the scene camera and the field chart, knows the folder it was loaded from
// or saved to, and whether it has unsaved changes.
//
// On disk a scene is a folder of part files: "Scene.contents" (the scene
// object), "XSheet", "CoverSheet", "Graph", "DLLUsage" (the libraries the
// graph's nodes come from; written, never read), and "kvd" (the asset
// lists; older folders have "Assets" instead). All go through the scene
// folder store (XSheetStoreController) under "~" names and are committed
// together when the whole save succeeded, so a failed or interrupted save
// leaves the last good save loadable. A load or save locks the folder
// against other processes, reads only regular files of the folder and
// writes nothing through a symbolic link. docs/scene-folder.md describes
// the folder.
//
// A class-wide list of KRVSceneWatcher objects is told when any scene is
// created, deleted, loaded or saved.
//
// Stream form of "Scene.contents": the KRVObject part only; reading it
// reads the other parts from the store's current folder.

#include <functional>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class BaseFileFinder;
class CNodeGraph;
class CoverSheet;
class KRVAssetManager;
class KRVCamera;
class KRVDLLUsageList;
class KRVFieldChart;
class KRVSceneWatcher;
class KRVStringList;
class UIKRVScene;
class XSheet;

class KRVScene : public KRVObject {
  public:
    // The part names inside a scene folder.
    static const KRVString contents_part;
    static const KRVString xsheet_part;
    static const KRVString coversheet_part;
    static const KRVString graph_part;
    static const KRVString dll_usage_part;
    static const KRVString assets_part;
    static const KRVString kvd_part;
    // The marker file of folders written by older versions: its presence
    // means that the graph's older nodes carry drawing-window tag positions.
    static const KRVString drawing_window_tags_marker;

    // A new empty scene: sheet, graph over it, cover sheet from the user's
    // defaults (marked changed), empty assets, camera and field chart.
    static KRVScene* inq_unsetup_scene();
    // Loads the scene folder at path. Null on any failure, after one alert
    // that names the folder and what is wrong with it; everything made is
    // deleted. finder (may be null) is
    // the file finder for lost files during the load; it is deleted at the
    // end of the load. The store is left idle (mode 8, not failed).
    static KRVScene* load_from_file(const KRVString& path, BaseFileFinder* finder);

    // Reached by reading "Scene.contents" (see load_from_file). Read while
    // no scene load is under way (the store's loading bit clear) it reads
    // its base only and holds no parts: such an object is only deleted.
    explicit KRVScene(KRVIStream& is);
    KRVScene(const KRVScene&) = delete;
    KRVScene& operator=(const KRVScene&) = delete;
    ~KRVScene() override;

    KRV_DECLARE_PERSISTENT(KRVScene)
    // Writes the scene object and, during a save_to_file (the store's tilde
    // saving on), the other parts through the store; written into any other
    // stream it writes its base only.
    void storer(KRVOStream& os) override;

    // Saves into the folder at path (made when missing). write_all writes
    // every part, not only the changed ones; track_changes lets the save
    // clear the changed marks; as_copy leaves the scene's folder and changed
    // state alone (a scratch copy). True on success. On failure the store
    // has shown one alert, the folder keeps its last good save and the
    // scene keeps its path and changed state. The store is left idle.
    // A folder whose "kvd" a newer version wrote, or whose "kvd" names a
    // revision no version writes, is refused, with the lock held and
    // before anything in it is touched: one alert names that file and the
    // revision, and nothing in the folder is written over or removed
    // (TransitionalAssets::unwritable_kvd_reason).
    // may_write_over (when given) is asked, with the folder's lock held so
    // that no other save can slip in between, when another program (or
    // copy of this one) wrote the scene's folder since this scene read or
    // last saved it (SceneFolderStamp::changed_on_disk): false stops the
    // save, having written nothing (the scene keeps its changes, no alert);
    // true writes every part over the folder.
    bool save_to_file(const KRVString& path, bool write_all, bool track_changes, bool as_copy,
                      const std::function<bool()>& may_write_over = nullptr);
    // Tests only: called with the path as each save_to_file begins, before
    // it takes the folder's lock, so a test can have another writer save
    // the folder at that moment. Null turns it off.
    static void set_save_start_observer(std::function<void(const KRVString& path)> fn);

    // Completes a load; true means abort.
    virtual bool load_finished_with_abort();
    // Marks the scene itself changed (when the store tracks changes).
    virtual void set_needs_saving();
    // Clears the changed marks of the scene, its sheet and its cover sheet
    // (when the store tracks changes).
    virtual void set_just_saved();
    // The scene, its sheet or its cover sheet changed, the store writes
    // everything, or a watcher says the scene counts as changed.
    bool inq_needs_saving() const;

    void mark_used_assets();
    void get_dependencies(KRVStringList& list, bool flag);
    int inq_scene_length() const;
    // A path in the scratch folder for a copy of this scene: date "+" time
    // "+" the folder's name (spaces as '_', "unnamed.scene" for a scene
    // never saved). The one returned text is overwritten by every call.
    const KRVString& inq_scratch_file();

    // Locks the scene folder at path against other processes through the
    // store (lock_folder): exclusively for a save, shared for a load, so a
    // load waits for a save in progress (bounded). False, with the store
    // failed and one alert, when the wait runs out. unlock_file releases the
    // store's lock and answers true.
    static bool lock_file(const KRVString& path, bool for_saving = true);
    static bool unlock_file(const KRVString& path);

    // Appends to the class-wide list (not owned). A watcher stays listed
    // until remove_watcher; one that is destroyed must be removed first.
    static void add_watcher(KRVSceneWatcher* watcher);
    static void remove_watcher(KRVSceneWatcher* watcher);

    XSheet* inq_xsheet() const { return m_xsheet; }
    CNodeGraph* inq_graph() const { return m_graph; }
    CoverSheet* inq_cover_sheet() const { return m_cover_sheet; }
    KRVAssetManager* inq_asset_manager() const { return m_assets; }
    KRVCamera* inq_camera() const { return m_camera; }
    KRVFieldChart* inq_field_chart() const { return m_field_chart; }
    UIKRVScene* inq_ui_scene() const { return m_ui_scene; }
    void set_ui_scene(UIKRVScene* ui) { m_ui_scene = ui; }
    // The scene folder's absolute path; empty for a scene never loaded or
    // saved.
    const KRVString& inq_current_file() const { return m_current_file; }
    int inq_dirty_flags() const { return m_dirty; }

  private:
    KRVScene();

    // A new list filled from the graph; the caller deletes it.
    KRVDLLUsageList* make_dll_usage_list() const;
    // Whether the sheet, the cover sheet and the graph are all there: a
    // scene object read outside a load has none, and is only deleted.
    bool has_all_parts() const;
    bool inq_tw_scene_needs_saved();

    void tell_will_create();
    void tell_was_created();
    void tell_will_delete();
    void tell_was_deleted();
    void tell_will_load();
    void tell_was_loaded();
    void tell_fully_loaded();
    void tell_will_save();
    void tell_was_saved();

    XSheet* m_xsheet = nullptr;
    CNodeGraph* m_graph = nullptr;
    UIKRVScene* m_ui_scene = nullptr;
    CoverSheet* m_cover_sheet = nullptr;
    KRVString m_current_file;
    KRVAssetManager* m_assets = nullptr;
    KRVCamera* m_camera = nullptr;
    KRVFieldChart* m_field_chart = nullptr;
    int m_dirty = 0;
};

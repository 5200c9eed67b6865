#pragma once
// KRVSceneWatcher: an observer of every scene of the process, told when a
// scene is created, deleted, loaded or saved, and asked whether a scene
// counts as changed. Outside libraries and plug-ins derive from it and join
// the list with KRVScene::add_watcher. Every notification does nothing by
// default; inq_scene_needs_saved answers false.
//
// The store passed to the load and save notifications is always the
// process-wide one (inq_xs_store_control).

#include "platform/krvlib/KRVObject.h"

class KRVScene;
class XSheetStoreController;

class KRVSceneWatcher : public KRVObject {
  public:
    KRVSceneWatcher() = default;
    KRVSceneWatcher(const KRVSceneWatcher&) : KRVObject() {}
    KRVSceneWatcher& operator=(const KRVSceneWatcher&) { return *this; }
    ~KRVSceneWatcher() override;

    virtual void scene_will_create(KRVScene*) {}
    virtual void scene_was_created(KRVScene*) {}
    virtual void scene_will_delete(KRVScene*) {}
    virtual void scene_was_deleted(KRVScene*) {}
    virtual void scene_will_load(KRVScene*, XSheetStoreController*) {}
    virtual void scene_was_loaded(KRVScene*, XSheetStoreController*) {}
    virtual void scene_fully_loaded(KRVScene*, XSheetStoreController*) {}
    virtual void scene_will_save(KRVScene*, XSheetStoreController*) {}
    virtual void scene_was_saved(KRVScene*, XSheetStoreController*) {}
    virtual bool inq_scene_needs_saved(KRVScene*) { return false; }
};

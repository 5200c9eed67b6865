#include "scene/TransitionalAssets.h"

#include <memory>

#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFileUtilities.h"
#include "platform/krvlib/KRVIStream.h"
#include "scene/KRVAssetManager.h"
#include "xsheet/store_control/XSheetStoreController.h"

const char* const TransitionalAssets::list_keys[4] = {"Images", "Levels", "Sounds", "Models"};

KRVAssetManager* TransitionalAssets::load_asset_manager(XSheetStoreController* store) {
    const KRVString& root = *store->inq_root_folder();
    KRVString kvd = KRVFileUtilities::local_get_subfile(root, "kvd");
    if (inq_file_exists(kvd)) {
        KRVFile folder(root, false, true);
        auto* manager = new KRVAssetManager();
        for (unsigned int type = 0; type < 4; ++type) {
            std::unique_ptr<KRVFileReferenceList> list =
                folder.inq_reference_list_value(list_keys[type]);
            if (!list) {
                continue;
            }
            for (const KRVFileReference& ref : *list) {
                // A negative tag can only come from a damaged file.
                if (ref.inq_int_value() >= 0) {
                    manager->import_asset(ref.inq_target(), type,
                                          static_cast<unsigned long>(ref.inq_int_value()));
                }
            }
        }
        return manager;
    }
    KRVIStream* is = store->open_load_file("Assets");
    if (is == nullptr || store->inq_has_failed()) {
        store->close_stream(is);
        return nullptr;
    }
    KRVAssetManager* manager = KRVAssetManager::read_owned_from(*is);
    if (!store->close_stream(is)) {
        delete manager;
        return nullptr;
    }
    return manager;
}

std::string TransitionalAssets::make_kvd_text(KRVAssetManager* manager, const char* folder_path) {
    KRVFile folder;
    folder.set_local_path(folder_path);
    for (unsigned int type = 0; type < 4; ++type) {
        KRVFileReferenceList list;
        // Only the tags present: a type's next tag may lie far beyond them.
        for (unsigned long tag : manager->inq_tags(type)) {
            std::unique_ptr<KRVFile> file(manager->export_asset(type, tag));
            if (file) {
                KRVFileReference ref(folder, *file, list_keys[type]);
                ref.set_int_value(static_cast<int>(tag));
                list.add(ref);
            }
        }
        folder.set_reference_list_value(list_keys[type], list);
    }
    return folder.inq_kvd_text();
}

bool TransitionalAssets::save_asset_manager(KRVAssetManager* manager,
                                            XSheetStoreController* store) {
    std::string text = make_kvd_text(manager, store->inq_root_folder()->c_str());
    return store->save_text_file("kvd", text);
}

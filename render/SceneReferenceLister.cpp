/*
 * Collects a scene folder's references in two passes that share one set of local paths, so a file
 * met by both is listed once. The first pass loads the scene and takes the names it depends on.
 * The second reads the folder as a document, searching its keys for reference lists, and unless
 * direct_only does the same for each directory met on the way.
 */
#include "render/SceneReferenceLister.h"

#include <deque>
#include <memory>
#include <set>

#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVStringList.h"
#include "scene/KRVScene.h"

bool SceneReferenceLister::list(const KRVString& scene_path, bool direct_only,
                                std::vector<KRVString>* files, KRVString* error) {
    // Both failure returns come before anything is added to *files, so the caller's list is then
    // unchanged.
    if (!inq_is_directory(scene_path)) {
        *error = KRVString("'" + scene_path.str() + "' is not a scene folder");
        return false;
    }
    std::unique_ptr<KRVScene> loaded(KRVScene::load_from_file(scene_path, nullptr));
    if (!loaded) {
        *error = KRVString("'" + scene_path.str() + "' holds no scene that can be read");
        return false;
    }
    KRVStringList named;
    loaded->get_dependencies(named, !direct_only);
    // Only the collected names are needed from here on, so the scene is freed before the walk.
    loaded.reset();

    const KRVFile scene(scene_path);
    // Starting with the scene's own path keeps it out of the list when a document refers back to
    // it.
    std::set<std::string> seen = {scene.inq_local_path().str()};
    std::deque<KRVFile> documents;
    for (const KRVString& name : named) {
        const KRVFile file(name);
        // The null test comes first, so a null file's path never enters the set.
        if (file.inq_null() || !seen.insert(file.inq_local_path().str()).second) {
            continue;
        }
        files->push_back(file.inq_local_path());
        if (!direct_only && inq_is_directory(file.inq_local_path())) {
            documents.push_back(file);
        }
    }
    // Breadth first, so the scene's own references come before theirs; the
    // seen set ends cycles between documents that refer to each other.
    std::deque<KRVFile> pending = {scene};
    pending.insert(pending.end(), documents.begin(), documents.end());
    bool first = true;
    while (!pending.empty()) {
        const KRVFile document = pending.front();
        pending.pop_front();
        for (const KRVString& key : document.inq_keys()) {
            std::unique_ptr<KRVFileReferenceList> refs =
                document.inq_reference_list_value(key.c_str());
            if (!refs) {
                continue;
            }
            for (const KRVFileReference& ref : *refs) {
                const KRVFile& target = ref.inq_target();
                if (target.inq_null() || !seen.insert(target.inq_local_path().str()).second) {
                    continue;
                }
                files->push_back(target.inq_local_path());
                // Plain files are listed but not opened; only directories are queued to be
                // searched for further references.
                if (!direct_only && inq_is_directory(target.inq_local_path())) {
                    pending.emplace_back(target.inq_local_path());
                }
            }
        }
        if (first && direct_only) {
            break;
        }
        first = false;
    }
    return true;
}

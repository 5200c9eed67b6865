#include "render/SceneReferenceLister.h"

#include <deque>
#include <memory>
#include <set>

#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileSystem.h"

bool SceneReferenceLister::list(const KRVString& scene_path, bool direct_only,
                                std::vector<KRVString>* files, KRVString* error) {
    if (!inq_is_directory(scene_path)) {
        *error = KRVString("'" + scene_path.str() + "' is not a scene folder");
        return false;
    }
    const KRVFile scene(scene_path);
    std::set<std::string> seen = {scene.inq_local_path().str()};
    // Breadth first, so the scene's own references come before theirs; the
    // seen set ends cycles between documents that refer to each other.
    std::deque<KRVFile> pending = {scene};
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

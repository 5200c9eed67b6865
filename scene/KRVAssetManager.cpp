/*
 * Holds assets in four dictionaries, one per type, keyed by tag, with a counter per type that
 * gives the next tag. New assets pass through create_asset and add_asset, while import_asset keeps
 * the caller's tag and moves the counter past it. A counter has to stay above the tags in its
 * dictionary, or add_asset would give out one already in use. The dictionaries own the assets, so
 * removing an entry deletes its asset. Clean-up starts with mark_all_unused; assets still flagged
 * unused when remove_unused_assets runs are dropped.
 */
#include "scene/KRVAssetManager.h"

#include <algorithm>
#include <vector>

#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/krvlib/NameKeyDictionary.h"
#include "scene/LevelAsset.h"
#include "scene/ModelAsset.h"
#include "scene/RasterAsset.h"
#include "scene/SoundAsset.h"
#include "xsheet/store_control/XSheetStoreController.h"

KRV_DEFINE_PERSISTENT(KRVAssetManager, "KRVObject", -1)

KRVAssetManager::KRVAssetManager() {
    for (auto& d : m_dicts) {
        d = new NameKeyDictionary(buckets, true);
    }
}

KRVAssetManager::KRVAssetManager(KRVIStream& is) : KRVObject(is) {
    // The stream holds three types, each as a dictionary followed by its next tag; colour models
    // start empty after the loop. A dictionary that cannot be read is replaced by an empty one, so
    // no slot is left null.
    for (std::size_t type = 0; type < 3; ++type) {
        NameKeyDictionary* dict =
            is.inq_error_state() == 0 ? NameKeyDictionary::read_owned_from(is) : nullptr;
        if (dict == nullptr) {
            dict = new NameKeyDictionary(buckets, true);
        }
        // The assets belong to the manager whatever the stored flag said.
        dict->set_owns_values(true);
        m_dicts[type] = dict;
        int next = 0;
        is >> next;
        m_next_tags[type] = next > 0 ? static_cast<unsigned long>(next) : 0;
        // Only assets belong here: a damaged stream's other objects go.
        std::vector<unsigned long> foreign;
        // Keys are gathered first and removed afterwards, so the dictionary does not change while
        // it is being walked. The static_casts in the other methods rely on this check.
        for (const auto& entry : *dict) {
            if (dynamic_cast<BaseSceneAsset*>(entry.value) == nullptr) {
                foreign.push_back(entry.key);
            }
        }
        for (unsigned long key : foreign) {
            dict->remove(key);
        }
        // A damaged stream must not leave a tag that a new asset would reuse.
        for (const auto& entry : *dict) {
            // With a stored next tag of 2 and keys 0, 1 and 5, the counter ends at 6.
            if (entry.key >= m_next_tags[type]) {
                m_next_tags[type] = entry.key + 1;
            }
        }
    }
    m_dicts[3] = new NameKeyDictionary(buckets, true);
    m_dirty = 1;
    m_contents_changed = true;
}

KRVAssetManager::~KRVAssetManager() {
    for (NameKeyDictionary* d : m_dicts) {
        delete d;
    }
}

void KRVAssetManager::storer(KRVOStream&) {
    cerrp << "KRVAssetManager is obsolete and cannot be stored.\n";
}

// The tag 0 given here is provisional: add_asset or import_asset sets the real one. Until then the
// caller owns the asset.
BaseSceneAsset* KRVAssetManager::create_asset(const KRVFile& file, unsigned int type) {
    switch (type) {
        case BaseSceneAsset::type_image:
            return new RasterAsset(0, type, file);
        case BaseSceneAsset::type_level:
            return new LevelAsset(0, type, file);
        case BaseSceneAsset::type_sound:
            return new SoundAsset(0, type, file);
        case BaseSceneAsset::type_model:
            return new ModelAsset(0, type, file);
        default:
            return new BaseSceneAsset(0, type, file);
    }
}

BaseSceneAsset* KRVAssetManager::create_and_add_asset(const KRVString& local_path,
                                                      unsigned int type) {
    // Checked before anything is made, because add_asset deletes an asset of a bad type and the
    // pointer returned here would then dangle.
    if (!valid_type(type)) {
        return nullptr;
    }
    KRVFile file;
    file.set_local_path(local_path);
    BaseSceneAsset* asset = create_asset(file, type);
    add_asset(asset);
    return asset;
}

BaseSceneAsset* KRVAssetManager::create_and_add_legacy_asset(const KRVString& path,
                                                             unsigned int type) {
    if (!valid_type(type)) {
        return nullptr;
    }
    KRVFile file;
    file.set_universal_or_legacy_path(path);
    BaseSceneAsset* asset = create_asset(file, type);
    add_asset(asset);
    return asset;
}

// Takes ownership even when it fails: an asset of a bad type is deleted, so the caller must not
// touch it after false.
bool KRVAssetManager::add_asset(BaseSceneAsset* asset) {
    if (asset == nullptr) {
        return false;
    }
    unsigned int type = asset->inq_type();
    if (!valid_type(type)) {
        delete asset;
        return false;
    }
    asset->set_tag(m_next_tags[type]++);
    m_dicts[type]->add(asset->inq_tag(), asset);
    set_needs_saving();
    m_contents_changed = true;
    return true;
}

BaseSceneAsset* KRVAssetManager::lookup_asset(unsigned long tag, unsigned int type) const {
    if (!valid_type(type)) {
        return nullptr;
    }
    return static_cast<BaseSceneAsset*>(m_dicts[type]->find_value(tag));
}

void KRVAssetManager::import_asset(const KRVFile& file, unsigned int type, unsigned long tag) {
    if (!valid_type(type)) {
        return;
    }
    KRVFile local;
    local.set_local_path(file.inq_local_path());
    BaseSceneAsset* asset = create_asset(local, type);
    asset->set_tag(tag);
    // With the counter at 3, importing tag 7 moves it to 8, while importing tag 1 leaves it at 3.
    if (tag >= m_next_tags[type]) {
        m_next_tags[type] = tag + 1;
    }
    // An owning dictionary deletes the value a key held before.
    m_dicts[type]->add(tag, asset);
    set_needs_saving();
    m_contents_changed = true;
}

// Answers a new copy that the caller must delete, or null when there is no such asset.
KRVFile* KRVAssetManager::export_asset(unsigned int type, unsigned long tag) const {
    BaseSceneAsset* asset = lookup_asset(tag, type);
    return asset != nullptr ? new KRVFile(asset->inq_krvfile()) : nullptr;
}

// Answers the next tag, not the number of assets held: three adds and one removal still give 3.
// Use inq_tags for the tags present.
unsigned long KRVAssetManager::inq_asset_count_for_type(unsigned int type) const {
    return valid_type(type) ? m_next_tags[type] : 0;
}

unsigned long KRVAssetManager::inq_total_asset_count() const {
    return m_next_tags[0] + m_next_tags[1] + m_next_tags[2] + m_next_tags[3];
}

std::vector<unsigned long> KRVAssetManager::inq_tags(unsigned int type) const {
    std::vector<unsigned long> tags;
    if (valid_type(type)) {
        for (const auto& entry : *m_dicts[type]) {
            tags.push_back(entry.key);
        }
        std::sort(tags.begin(), tags.end());
    }
    return tags;
}

void KRVAssetManager::mark_all_unused() {
    for (NameKeyDictionary* d : m_dicts) {
        for (const auto& entry : *d) {
            static_cast<BaseSceneAsset*>(entry.value)->set_used_flag(false);
        }
    }
}

int KRVAssetManager::remove_unused_assets() {
    int removed = 0;
    // Sounds are left out, so a sound marked unused stays.
    for (unsigned int type :
         {BaseSceneAsset::type_image, BaseSceneAsset::type_level, BaseSceneAsset::type_model}) {
        std::vector<unsigned long> unused;
        for (const auto& entry : *m_dicts[type]) {
            if (!static_cast<BaseSceneAsset*>(entry.value)->inq_used_flag()) {
                unused.push_back(entry.key);
            }
        }
        for (unsigned long tag : unused) {
            m_dicts[type]->remove(tag);
            ++removed;
        }
    }
    return removed;
}

void KRVAssetManager::set_needs_saving() {
    // The store controller decides whether a change counts; when it answers false, m_dirty keeps
    // its present flags.
    if (inq_xs_store_control()->update_dirty_flags()) {
        m_dirty |= XSheetStoreController::DirtyChanged;
    }
}

void KRVAssetManager::set_just_saved() {
    // The controller answers the flags that remain after the save, which replace the old ones
    // whole.
    m_dirty = inq_xs_store_control()->clear_flags_after_save(m_dirty);
}

bool KRVAssetManager::inq_needs_saving() const {
    return inq_xs_store_control()->check_needs_saving_flags(m_dirty);
}

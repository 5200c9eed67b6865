#pragma once
// KRVAssetManager: the outside files a scene uses, one dictionary of assets
// per type (0 images, 1 levels, 2 sounds, 3 colour models), each asset
// under a tag unique within its type.
//
// Raster-sequence cells add and look up their images here; a save marks
// every asset unused, lets the scene's contents mark what they use, removes
// the rest (never sounds) and writes the lists to the scene's "kvd" file
// (TransitionalAssets). Tags are never reused: a type's next tag is one more
// than the highest tag handed out or imported.
//
// Stream form (older scenes' "Assets" part, read only): for types 0, 1 and
// 2 the dictionary (NameKeyDictionary with class header) and the next tag
// (int). Storing one writes nothing but a complaint on the error stream.

#include <array>
#include <memory>
#include <vector>

#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class BaseSceneAsset;
class NameKeyDictionary;

class KRVAssetManager : public KRVObject {
  public:
    static constexpr int buckets = 128;

    // Four empty dictionaries, next tags 0, not changed, contents changed.
    KRVAssetManager();
    KRVAssetManager(const KRVAssetManager&) = delete;
    KRVAssetManager& operator=(const KRVAssetManager&) = delete;
    explicit KRVAssetManager(KRVIStream& is);
    // Deletes the dictionaries and their assets.
    ~KRVAssetManager() override;

    KRV_DECLARE_PERSISTENT(KRVAssetManager)
    void storer(KRVOStream& os) override;

    // A new asset of the type's class over the file at local_path, added
    // under the type's next tag. Null for a type outside 0..3.
    BaseSceneAsset* create_and_add_asset(const KRVString& local_path, unsigned int type);
    // The same over a path read from an older file (universal or legacy).
    BaseSceneAsset* create_and_add_legacy_asset(const KRVString& path, unsigned int type);
    // Gives asset the type's next tag and adds it (the manager owns it from
    // then on). False, with the asset deleted, for a type outside 0..3.
    bool add_asset(BaseSceneAsset* asset);
    // Null when there is no such asset.
    BaseSceneAsset* lookup_asset(unsigned long tag, unsigned int type) const;
    // Adds an asset over file under exactly tag, replacing one already
    // there; the next tag moves past tag. Nothing for a type outside 0..3.
    void import_asset(const KRVFile& file, unsigned int type, unsigned long tag);
    // A new copy of the asset's file, owned by the caller; null when there
    // is no such asset.
    KRVFile* export_asset(unsigned int type, unsigned long tag) const;

    // The tags handed out for the type (its next tag), not the assets
    // present; 0 for a type outside 0..3.
    unsigned long inq_asset_count_for_type(unsigned int type) const;
    unsigned long inq_total_asset_count() const;
    // The tags of the assets present of the type, in increasing order.
    std::vector<unsigned long> inq_tags(unsigned int type) const;

    void mark_all_unused();
    // Removes the unused images, levels and models (never sounds) and
    // answers how many went.
    int remove_unused_assets();

    virtual void set_needs_saving();
    virtual void set_just_saved();
    bool inq_needs_saving() const;
    int inq_dirty_flags() const { return m_dirty; }

    void notify_contents_changed() { m_contents_changed = true; }
    void clear_contents_changed() { m_contents_changed = false; }
    bool inq_contents_changed() const { return m_contents_changed; }

  protected:
    // A new asset of the type's class (a plain BaseSceneAsset for a type
    // outside 0..3) with tag 0, not added.
    static BaseSceneAsset* create_asset(const KRVFile& file, unsigned int type);

  private:
    static bool valid_type(unsigned int type) { return type < 4; }

    std::array<NameKeyDictionary*, 4> m_dicts{};
    std::array<unsigned long, 4> m_next_tags{};
    int m_dirty = 0;
    bool m_contents_changed = true;
};

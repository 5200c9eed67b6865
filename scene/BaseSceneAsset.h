#pragma once
// BaseSceneAsset: one outside file that a scene's contents use (an image, a
// level, a sound, a colour model): its type, a tag unique within the type in
// one asset manager, the file, the name shown to the user, and the flags the
// scene needs for clean-up (used) and redisplay (has changed).
//
// Asset types: 0 image (RasterAsset), 1 level (LevelAsset), 2 sound
// (SoundAsset), 3 colour model (ModelAsset); any other type is a plain
// BaseSceneAsset.
//
// Stream form (older scenes only; scenes now keep their assets in "kvd"):
// tag (long); type (int); user name and the file's universal path (KRVString
// objects with class header). Reading prints each name on the console.

#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class BaseSceneAsset : public KRVObject {
  public:
    static constexpr unsigned int type_image = 0;
    static constexpr unsigned int type_level = 1;
    static constexpr unsigned int type_sound = 2;
    static constexpr unsigned int type_model = 3;
    static constexpr unsigned int type_count = 4;

    BaseSceneAsset(unsigned long tag, unsigned int type, const KRVFile& file);
    BaseSceneAsset(const BaseSceneAsset& other) = default;
    explicit BaseSceneAsset(KRVIStream& is);
    ~BaseSceneAsset() override;

    KRV_DECLARE_PERSISTENT(BaseSceneAsset)
    void storer(KRVOStream& os) override;

    // Looks for the file when it is missing, through the file finder the
    // loading program installed. True means that the load using the asset
    // should be abandoned. The base asset answers true without looking.
    virtual bool check_for_lost_file();

    unsigned long inq_tag() const { return m_tag; }
    void set_tag(unsigned long tag) { m_tag = tag; }
    unsigned int inq_type() const { return m_type; }
    const KRVString& inq_user_name() const { return m_user_name; }
    // Sets has changed.
    void set_user_name(const KRVString& name);
    const KRVString& inq_local_path() const { return m_file.inq_local_path(); }
    const KRVFile& inq_krvfile() const { return m_file; }
    void set_used_flag(bool used) { m_used = used; }
    bool inq_used_flag() const { return m_used; }
    bool inq_has_changed() const { return m_has_changed; }
    void set_has_changed(bool changed) { m_has_changed = changed; }

  protected:
    // Both set has changed.
    void set_local_path(const KRVString& path);
    void set_legacy_path(const KRVString& path);
    // The lost-file search of images, levels and models: asks the installed
    // file finder for a replacement (with prompt), or without a finder
    // prints missing_line and the path on the console when the file is
    // missing. Answers abort.
    bool find_lost_file(const char* prompt, const char* missing_line);

  private:
    unsigned long m_tag = 0;
    unsigned int m_type = 0;
    KRVFile m_file;
    KRVString m_user_name;
    bool m_has_changed = false;
    bool m_used = true;
};

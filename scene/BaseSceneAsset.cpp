/*
 * Keeps one outside file of a scene as a tag, a type, a KRVFile and a user name, and reads or
 * writes them as a persistent object. The stream constructor and storer agree on one field order,
 * so a change to one needs the same change in the other. Setters that alter the name or path raise
 * the has-changed flag, while construction from a file or a stream leaves it down.
 */
#include "scene/BaseSceneAsset.h"

#include "platform/krvlib/BaseFileFinder.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVTextOStream.h"

KRV_DEFINE_PERSISTENT(BaseSceneAsset, "KRVObject", -1)

BaseSceneAsset::BaseSceneAsset(unsigned long tag, unsigned int type, const KRVFile& file)
    : m_tag(tag), m_type(type), m_file(file), m_user_name(file.get_user_name()) {}

BaseSceneAsset::BaseSceneAsset(KRVIStream& is) : KRVObject(is) {
    long tag = 0;
    int type = 0;
    is >> tag >> type;
    m_tag = static_cast<unsigned long>(tag);
    m_type = static_cast<unsigned int>(type);
    // After a stream error no string is read and the name stays as default constructed. A string
    // that is returned belongs to this constructor, which deletes it once copied.
    KRVString* user = is.inq_error_state() == 0 ? KRVString::read_owned_from(is) : nullptr;
    if (user != nullptr) {
        m_user_name = *user;
        coutp << "Read user name : " << m_user_name.str() << "\n";
        delete user;
    }
    KRVString* path = is.inq_error_state() == 0 ? KRVString::read_owned_from(is) : nullptr;
    if (path != nullptr) {
        coutp << "Read file name : " << path->str() << "\n";
        m_file.set_universal_or_legacy_path(*path);
        delete path;
    }
}

BaseSceneAsset::~BaseSceneAsset() = default;

void BaseSceneAsset::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << static_cast<long>(m_tag) << static_cast<int>(m_type);
    KRVString path = m_file.inq_universal_path();
    os.insert_with_class_hdr(&m_user_name);
    os.insert_with_class_hdr(&path);
}

bool BaseSceneAsset::check_for_lost_file() {
    return true;
}

void BaseSceneAsset::set_user_name(const KRVString& name) {
    m_user_name = name;
    m_has_changed = true;
}

void BaseSceneAsset::set_local_path(const KRVString& path) {
    m_file.set_local_path(path);
    m_has_changed = true;
}

void BaseSceneAsset::set_legacy_path(const KRVString& path) {
    m_file.set_universal_or_legacy_path(path);
    m_has_changed = true;
}

bool BaseSceneAsset::find_lost_file(const char* prompt, const char* missing_line) {
    bool abort = false;
    if (BaseFileFinder* finder = inq_file_finder()) {
        KRVString found = finder->find_and_check_file(inq_local_path(), prompt, &abort);
        // A found path equal to the present one is no replacement, so has changed is not raised
        // for it.
        if (!abort && !found.is_null() && !(found == inq_local_path())) {
            set_local_path(found);
        }
    } else if (!inq_file_exists(inq_local_path())) {
        coutp << missing_line << inq_local_path().str() << "\n";
    }
    return abort;
}

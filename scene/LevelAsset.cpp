/*
 * Carries a level through the base asset's constructors, stream form and lost-file search, adding
 * a trailing int to the stream and a flag taken from the defaults.
 */
#include "scene/LevelAsset.h"

#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(LevelAsset, "BaseSceneAsset", -1)

LevelAsset::LevelAsset(unsigned long tag, unsigned int type, const KRVFile& file)
    : BaseSceneAsset(tag, type, file),
      m_registration_editable(KRVDefaults::inq_default("PigmoraEditRegistration", false)) {}

LevelAsset::LevelAsset(KRVIStream& is)
    : BaseSceneAsset(is),
      m_registration_editable(KRVDefaults::inq_default("PigmoraEditRegistration", false)) {
    // Consumes the -1 that storer writes after the base part; left unread, it would be taken for
    // the start of whatever follows.
    int unused = 0;
    is >> unused;
}

LevelAsset::~LevelAsset() = default;

void LevelAsset::storer(KRVOStream& os) {
    BaseSceneAsset::storer(os);
    os << -1;
}

bool LevelAsset::check_for_lost_file() {
    return find_lost_file("Replace lost level", "MISSING LEVEL FILE : ");
}

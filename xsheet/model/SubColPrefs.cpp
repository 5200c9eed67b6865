/*
 * Stores and restores a preferences object that has no settings of its own.
 */
#include "xsheet/model/SubColPrefs.h"

KRV_DEFINE_PERSISTENT(SubColPrefs, "KRVObject", -1)

SubColPrefs::SubColPrefs(SubColumn*) {}

SubColPrefs::SubColPrefs(KRVIStream& is) : KRVObject(is) {}

SubColPrefs::~SubColPrefs() = default;

void SubColPrefs::storer(KRVOStream& os) {
    KRVObject::storer(os);
}

/*
 * Passes construction, reading and writing straight to the base asset; storer adds nothing, so the
 * reading constructor expects nothing more.
 */
#include "scene/SoundAsset.h"

KRV_DEFINE_PERSISTENT(SoundAsset, "BaseSceneAsset", -1)

SoundAsset::SoundAsset(unsigned long tag, unsigned int type, const KRVFile& file)
    : BaseSceneAsset(tag, type, file) {}

SoundAsset::SoundAsset(KRVIStream& is) : BaseSceneAsset(is) {}

SoundAsset::~SoundAsset() = default;

void SoundAsset::storer(KRVOStream& os) {
    BaseSceneAsset::storer(os);
}

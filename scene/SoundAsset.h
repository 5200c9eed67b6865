#pragma once
// SoundAsset: a sound file used by a scene (asset type 2). Sounds are never
// removed by the clean-up of unused assets.
//
// Stream form: BaseSceneAsset's.

#include "scene/BaseSceneAsset.h"

class SoundAsset : public BaseSceneAsset {
  public:
    SoundAsset(unsigned long tag, unsigned int type, const KRVFile& file);
    explicit SoundAsset(KRVIStream& is);
    ~SoundAsset() override;

    KRV_DECLARE_PERSISTENT(SoundAsset)
    void storer(KRVOStream& os) override;
};

#pragma once
// ModelAsset: a colour model used by a scene (asset type 3). It lives in the
// "kvd" lists only: it refuses to be written to or read from an object
// stream (a message on the error stream says so).

#include "scene/BaseSceneAsset.h"

class ModelAsset : public BaseSceneAsset {
  public:
    ModelAsset(unsigned long tag, unsigned int type, const KRVFile& file);
    // Reads the base part and complains.
    explicit ModelAsset(KRVIStream& is);
    ~ModelAsset() override;

    KRV_DECLARE_PERSISTENT(ModelAsset)
    // Writes nothing and complains.
    void storer(KRVOStream& os) override;

    // As RasterAsset's, with "Replace lost color model" and
    // "MISSING MODEL FILE : ".
    bool check_for_lost_file() override;
};

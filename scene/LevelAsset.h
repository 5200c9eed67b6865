#pragma once
// LevelAsset: a level (a folder of drawings) used by a scene (asset type 1).
// Whether its registration may be edited comes from the setting
// "PigmoraEditRegistration" (default false) whenever one is made or read,
// and is never stored.
//
// Stream form: BaseSceneAsset's, then an int (written as -1, ignored).

#include "scene/BaseSceneAsset.h"

class LevelAsset : public BaseSceneAsset {
  public:
    LevelAsset(unsigned long tag, unsigned int type, const KRVFile& file);
    explicit LevelAsset(KRVIStream& is);
    ~LevelAsset() override;

    KRV_DECLARE_PERSISTENT(LevelAsset)
    void storer(KRVOStream& os) override;

    // As RasterAsset's, with "Replace lost level" and "MISSING LEVEL FILE : ".
    bool check_for_lost_file() override;

    bool inq_registration_editable() const { return m_registration_editable; }
    void set_registration_editable(bool editable) { m_registration_editable = editable; }

  private:
    bool m_registration_editable = false;
};

#pragma once
// RasterAsset: an image file used by a scene (asset type 0), registered with
// both bitmap providers (8 and 16 bits per sample) under the ids that the
// raster image node reads. Each id is given back when the asset goes.
//
// Stream form: BaseSceneAsset's; after reading, both ids are -1.

#include "scene/BaseSceneAsset.h"

class RasterAsset : public BaseSceneAsset {
  public:
    // Registers the file's local path with both providers.
    RasterAsset(unsigned long tag, unsigned int type, const KRVFile& file);
    RasterAsset(const RasterAsset&) = delete;
    RasterAsset& operator=(const RasterAsset&) = delete;
    explicit RasterAsset(KRVIStream& is);
    ~RasterAsset() override;

    KRV_DECLARE_PERSISTENT(RasterAsset)
    void storer(KRVOStream& os) override;

    // Asks the installed file finder for a lost image ("Replace lost
    // image"), or prints "MISSING IMAGE FILE : <path>" without one; then
    // registers the (possibly new) path with both providers again.
    bool check_for_lost_file() override;

    // The image ids in the 8-bit and 16-bit providers; -1 for none.
    int inq_mipmap_id_8() const { return m_id_8; }
    int inq_mipmap_id_16() const { return m_id_16; }

  private:
    void register_image();
    void release_ids();

    int m_id_8 = -1;
    int m_id_16 = -1;
};

/*
 * Keeps an asset's two provider ids in step with its local path, giving old ids back before new
 * ones are taken. An asset read from a stream holds none until check_for_lost_file registers its
 * path.
 */
#include "scene/RasterAsset.h"

#include "platform/krvlib/KRVOStream.h"
#include "platform/rasterkit/BitmapProvider.h"

KRV_DEFINE_PERSISTENT(RasterAsset, "BaseSceneAsset", -1)

RasterAsset::RasterAsset(unsigned long tag, unsigned int type, const KRVFile& file)
    : BaseSceneAsset(tag, type, file) {
    register_image();
}

RasterAsset::RasterAsset(KRVIStream& is) : BaseSceneAsset(is) {}

RasterAsset::~RasterAsset() {
    release_ids();
}

void RasterAsset::storer(KRVOStream& os) {
    BaseSceneAsset::storer(os);
}

void RasterAsset::release_ids() {
    if (m_id_8 >= 0) {
        inq_bitmap_provider_8()->delete_object_id(m_id_8);
    }
    if (m_id_16 >= 0) {
        inq_bitmap_provider_16()->delete_object_id(m_id_16);
    }
    // Back to -1, so that a repeated call cannot give the same id back twice.
    m_id_8 = -1;
    m_id_16 = -1;
}

void RasterAsset::register_image() {
    // The ids of the old path are given back rather than left to leak.
    release_ids();
    m_id_8 = inq_bitmap_provider_8()->new_image_id(inq_local_path());
    m_id_16 = inq_bitmap_provider_16()->new_image_id(inq_local_path());
}

bool RasterAsset::check_for_lost_file() {
    bool abort = find_lost_file("Replace lost image", "MISSING IMAGE FILE : ");
    // Runs whatever the search answered, since the path may be new.
    register_image();
    return abort;
}

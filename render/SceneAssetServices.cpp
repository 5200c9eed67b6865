/*
 * Answers the exposure sheet's requests by passing them to objects the scene holds: the cover
 * sheet's trim converter for frame numbers, the asset manager for images. Methods that take a
 * scene accept null and answer false or null. Those that take an asset call it directly, so they
 * need a valid pointer, such as a non-null result of lookup or creation.
 */
#include "render/SceneAssetServices.h"

#include "coversheet/CoverSheet.h"
#include "coversheet/TrimmedXSheetConverter.h"
#include "scene/KRVAssetManager.h"
#include "scene/KRVScene.h"
#include "scene/RasterAsset.h"

namespace {

// The asset type of images in the scene's asset manager.
constexpr unsigned int k_image_assets = 0;

KRVAssetManager* assets_of(KRVScene* scene) {
    return scene != nullptr ? scene->inq_asset_manager() : nullptr;
}

}  // namespace

void SceneAssetServices::install_if_none() {
    // Static because install is handed its address, which must stay valid after this call returns.
    static SceneAssetServices services;
    if (XSheetSceneServices::inq_installed() == nullptr) {
        XSheetSceneServices::install(&services);
    }
}

bool SceneAssetServices::inq_trimmed_frame_nu(KRVScene* scene, int frame, int* trimmed) {
    CoverSheet* cover = scene != nullptr ? scene->inq_cover_sheet() : nullptr;
    TrimmedXSheetConverter* trims =
        cover != nullptr ? cover->inq_trimmed_xsht_converter() : nullptr;
    // *trimmed is left untouched here, so callers must test the result before reading it.
    if (trims == nullptr) {
        return false;
    }
    *trimmed = trims->inq_trimmed_frame_nu(frame);
    return true;
}

RasterAsset* SceneAssetServices::create_and_add_raster_asset(KRVScene* scene,
                                                             const KRVString& local_path) {
    KRVAssetManager* assets = assets_of(scene);
    // The cast also gives null when the manager creates nothing or an asset of another class.
    return assets != nullptr ? dynamic_cast<RasterAsset*>(
                                   assets->create_and_add_asset(local_path, k_image_assets))
                             : nullptr;
}

RasterAsset* SceneAssetServices::lookup_raster_asset(KRVScene* scene, long tag) {
    KRVAssetManager* assets = assets_of(scene);
    // The manager's tags are unsigned: cast unchecked, -1 would become the largest unsigned long
    // and be looked up as a tag.
    if (assets == nullptr || tag < 0) {
        return nullptr;
    }
    return dynamic_cast<RasterAsset*>(
        assets->lookup_asset(static_cast<unsigned long>(tag), k_image_assets));
}

long SceneAssetServices::inq_tag(RasterAsset* asset) {
    return static_cast<long>(asset->inq_tag());
}

KRVString SceneAssetServices::inq_local_path(RasterAsset* asset) {
    return asset->inq_local_path();
}

KRVString SceneAssetServices::inq_user_name(RasterAsset* asset) {
    return asset->inq_user_name();
}

void SceneAssetServices::set_used_flag(RasterAsset* asset, bool used) {
    asset->set_used_flag(used);
}

bool SceneAssetServices::inq_has_changed(RasterAsset* asset) {
    return asset->inq_has_changed();
}

void SceneAssetServices::set_has_changed(RasterAsset* asset, bool changed) {
    asset->set_has_changed(changed);
}

bool SceneAssetServices::check_for_lost_file(RasterAsset* asset) {
    return asset->check_for_lost_file();
}

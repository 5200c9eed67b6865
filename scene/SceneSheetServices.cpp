/*
 * Answers a sheet's questions by walking from the scene to its cover sheet, field chart or asset
 * manager, testing each pointer on the way. The number queries return false and leave the caller's
 * value alone when a link is missing; the asset calls accept a null asset and give a neutral
 * answer. The object holds no data of its own, so one instance can serve several scenes.
 */
#include "scene/SceneSheetServices.h"

#include "coversheet/CoverSheet.h"
#include "coversheet/KRVFieldChart.h"
#include "coversheet/TrimmedXSheetConverter.h"
#include "platform/krvlib/KRVString.h"
#include "scene/KRVAssetManager.h"
#include "scene/KRVScene.h"
#include "scene/RasterAsset.h"

namespace {

// Creating and looking up must name the same type, because the manager is asked for a tag within a
// type.
constexpr unsigned int raster_asset_type = 0;

}  // namespace

SceneSheetServices* SceneSheetServices::install_s() {
    static SceneSheetServices services;
    // Compares with what is installed now, so a later call puts this instance back if another took
    // its place.
    if (XSheetSceneServices::inq_installed() != &services) {
        XSheetSceneServices::install(&services);
    }
    return &services;
}

bool SceneSheetServices::inq_trimmed_frame_nu(KRVScene* scene, int frame, int* trimmed) {
    CoverSheet* cover = scene != nullptr ? scene->inq_cover_sheet() : nullptr;
    TrimmedXSheetConverter* trims =
        cover != nullptr ? cover->inq_trimmed_xsht_converter() : nullptr;
    if (trims == nullptr || trimmed == nullptr) {
        return false;
    }
    *trimmed = trims->inq_trimmed_frame_nu(frame);
    return true;
}

bool SceneSheetServices::inq_unit_offset(KRVScene* scene, double* value) {
    CoverSheet* cover = scene != nullptr ? scene->inq_cover_sheet() : nullptr;
    if (cover == nullptr || value == nullptr) {
        return false;
    }
    *value = cover->inq_unit_offset();
    return true;
}

bool SceneSheetServices::inq_field_chart_ratio(KRVScene* scene, double* value) {
    KRVFieldChart* chart = scene != nullptr ? scene->inq_field_chart() : nullptr;
    if (chart == nullptr || value == nullptr) {
        return false;
    }
    *value = chart->inq_aspect_ratio();
    return true;
}

RasterAsset* SceneSheetServices::create_and_add_raster_asset(KRVScene* scene,
                                                             const KRVString& local_path) {
    KRVAssetManager* assets = scene != nullptr ? scene->inq_asset_manager() : nullptr;
    if (assets == nullptr) {
        return nullptr;
    }
    // The cast turns a null result, or an asset of another class, into null.
    return dynamic_cast<RasterAsset*>(assets->create_and_add_asset(local_path, raster_asset_type));
}

RasterAsset* SceneSheetServices::lookup_raster_asset(KRVScene* scene, long tag) {
    KRVAssetManager* assets = scene != nullptr ? scene->inq_asset_manager() : nullptr;
    // Negative tags are refused before the cast to unsigned, where -1 would become the largest
    // unsigned long.
    if (assets == nullptr || tag < 0) {
        return nullptr;
    }
    return dynamic_cast<RasterAsset*>(
        assets->lookup_asset(static_cast<unsigned long>(tag), raster_asset_type));
}

// The -1 given for no asset is a tag that lookup_raster_asset refuses, so "none" survives the
// round trip.
long SceneSheetServices::inq_tag(RasterAsset* asset) {
    return asset != nullptr ? static_cast<long>(asset->inq_tag()) : -1;
}

KRVString SceneSheetServices::inq_local_path(RasterAsset* asset) {
    return asset != nullptr ? asset->inq_local_path() : KRVString();
}

KRVString SceneSheetServices::inq_user_name(RasterAsset* asset) {
    return asset != nullptr ? asset->inq_user_name() : KRVString();
}

void SceneSheetServices::set_used_flag(RasterAsset* asset, bool used) {
    if (asset != nullptr) {
        asset->set_used_flag(used);
    }
}

bool SceneSheetServices::inq_has_changed(RasterAsset* asset) {
    return asset != nullptr && asset->inq_has_changed();
}

void SceneSheetServices::set_has_changed(RasterAsset* asset, bool changed) {
    if (asset != nullptr) {
        asset->set_has_changed(changed);
    }
}

bool SceneSheetServices::check_for_lost_file(RasterAsset* asset) {
    // A null asset answers false without starting a search.
    return asset != nullptr && asset->check_for_lost_file();
}

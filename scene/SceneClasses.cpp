// Registers the scene's persistent classes when orvanestore loads, in a
// fixed order. Each descriptor is a function-local static, so asking for it
// here is safe whatever order the libraries' static initialisers run in.

#include "scene/BaseSceneAsset.h"
#include "scene/KRVAssetManager.h"
#include "scene/KRVScene.h"
#include "scene/LevelAsset.h"
#include "scene/ModelAsset.h"
#include "scene/RasterAsset.h"
#include "scene/SceneSheetServices.h"
#include "scene/SoundAsset.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    KRVScene::inq_class_descriptor_s();
    BaseSceneAsset::inq_class_descriptor_s();
    RasterAsset::inq_class_descriptor_s();
    LevelAsset::inq_class_descriptor_s();
    SoundAsset::inq_class_descriptor_s();
    ModelAsset::inq_class_descriptor_s();
    KRVAssetManager::inq_class_descriptor_s();
    // Tracks of a sheet inside a scene reach its trims and assets through
    // these services from the start.
    SceneSheetServices::install_s();
    return true;
}();

}  // namespace

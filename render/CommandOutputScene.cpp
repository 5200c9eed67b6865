#include "render/CommandOutputScene.h"

CommandOutputScene::~CommandOutputScene() = default;

std::unique_ptr<CommandOutputScene> CommandOutputScene::load(const KRVString&) {
    // Stored scenes are read once the scene store is part of the library.
    return nullptr;
}

// Registers the rendering classes when orvanestore loads. The descriptor is
// a function-local static, so asking for it here is safe whatever order the
// libraries' static initialisers run in.

#include "render/RenderScene.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    RenderScene::inq_class_descriptor_s();
    return true;
}();

}  // namespace

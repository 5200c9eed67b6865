// Registers Orvane's persistent classes when orvaneui loads (see
// scene/SceneClasses.cpp for why each descriptor is asked for here).

#include "app/OrvaneColourPrefs.h"
#include "app/OrvaneRenderPrefs.h"
#include "app/WindowFrames.h"
#include "app/WindowLayoutShotbox.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    OrvaneColourPrefs::inq_class_descriptor_s();
    WindowLayoutShotbox::inq_class_descriptor_s();
    WindowFrames::inq_class_descriptor_s();
    OrvaneRenderPrefs::inq_class_descriptor_s();
    return true;
}();

}  // namespace

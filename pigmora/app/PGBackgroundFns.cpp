#include "pigmora/app/PGBackgroundFns.h"

#include "pigmora/app/PaletteFns.h"
#include "zteditdrawui/tools/DisplayBackground.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"

namespace {

DisplayBackground* installed_background() {
    ZtDrawCanvas* canvas = ZtDrawCanvas::inq_curr_canvas();
    if (canvas == nullptr || !canvas->inq_non_place_paint_background_installed()) {
        return nullptr;
    }
    return dynamic_cast<DisplayBackground*>(canvas->inq_background());
}

}  // namespace

bool load_background_image(bool* locked) {
    if (locked != nullptr) {
        *locked = false;
    }
    return false;
}

bool unload_background_image(bool* locked) {
    if (locked != nullptr) {
        *locked = false;
    }
    ZtDrawCanvas* canvas = ZtDrawCanvas::inq_curr_canvas();
    const bool had = canvas != nullptr && canvas->inq_non_place_paint_background_installed();
    PaletteFns::set_background(nullptr);
    if (canvas != nullptr) {
        canvas->set_non_place_paint_background(nullptr);
    }
    return had;
}

bool toggle_background_lock(bool* locked) {
    DisplayBackground* background = installed_background();
    if (background == nullptr) {
        return false;
    }
    background->set_locked_to_window(!background->inq_locked_to_window());
    if (locked != nullptr) {
        *locked = background->inq_locked_to_window();
    }
    return true;
}

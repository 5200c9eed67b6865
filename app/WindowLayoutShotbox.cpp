#include "app/WindowLayoutShotbox.h"

#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/KRVApp_PBC.h"

KRVRectangle WindowLayoutShotbox::inq_main_frame_rect() const {
    return KRVRectangle(Vector2(0, 0), Vector2(1, 1));
}

void WindowLayoutShotbox::recall_layout(int slot) {
    if (slot > 0 || KRVApp_PBC::the_krv_app == nullptr) {
        return;
    }
    KRVApp_PBC::the_krv_app->framework_command(KRVApp_PBC::id_window_tile_vert);
}

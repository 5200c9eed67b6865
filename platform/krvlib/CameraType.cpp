/*
 * Maps a camera number to its picture ratio with a single switch that keeps no state.
 */
#include "platform/krvlib/CameraType.h"

double inq_ratio_for_camera(int type) {
    switch (type) {
        case krv_camera_academy_35mm:
            // Floating-point literals matter here: integer division would give 1 instead of about
            // 1.37.
            return 48.0 / 35.0;
        case krv_camera_tv:
            return 4.0 / 3.0;
        case krv_camera_hdtv:
            return 16.0 / 9.0;
        case krv_camera_uk_widescreen:
            return 1.66;
        case krv_camera_us_widescreen:
            return 1.85;
        case krv_camera_showscan:
            return 2.2;
        case krv_camera_todd_ao:
            return 2.2;
        case krv_camera_70mm:
            return 2.2;
        case krv_camera_panavision:
            return 2.35;
        case krv_camera_cinemascope_4_track:
            return 2.55;
        case krv_camera_mgm_camera_65:
            return 2.76;
        case krv_camera_ultra_panavision:
            return 2.76;
        case krv_camera_cinerama:
            return 2.59;
        // Type 0 has no case of its own and lands here with numbers outside 1 to 13.
        default:
            return 4.0 / 3.0;
    }
}

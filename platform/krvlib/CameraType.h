#pragma once
// CameraType: the film and video formats a scene's camera and field chart can
// follow; each has its picture's aspect ratio (width / height). 0 is a ratio
// the user types in. The numbers are stored in scenes and never change.

enum CameraType {
    krv_camera_user_defined = 0,
    krv_camera_academy_35mm = 1,
    krv_camera_tv = 2,
    krv_camera_hdtv = 3,
    krv_camera_uk_widescreen = 4,
    krv_camera_us_widescreen = 5,
    krv_camera_showscan = 6,
    krv_camera_todd_ao = 7,
    krv_camera_70mm = 8,
    krv_camera_panavision = 9,
    krv_camera_cinemascope_4_track = 10,
    krv_camera_mgm_camera_65 = 11,
    krv_camera_ultra_panavision = 12,
    krv_camera_cinerama = 13,
};

// The aspect ratio of a camera type: 48/35 for Academy 35mm, 4/3 for TV, 16/9
// for HDTV, 1.66, 1.85, 2.2 (Showscan, Todd-AO, 70 mm), 2.35, 2.55, 2.76 (MGM
// Camera 65, Ultra Panavision) and 2.59 (Cinerama). User-defined and unknown
// types answer 4/3, so no caller ever divides by zero.
double inq_ratio_for_camera(int type);

#pragma once
// The folders the suite keeps its files in.
//
//   user settings   get_user_krv_directory: $CELVAN_HOME, else
//                   $XDG_CONFIG_HOME/celvan, else ~/.config/celvan. Settings
//                   (KRVDefaults) and per-user preference files.
//   scratch         inq_krv_scratch_directory: $XDG_CACHE_HOME/celvan, else
//                   ~/.cache/celvan. Files that may be thrown away (scene
//                   copies handed to the render farm).
//   scan data       inq_krv_scan_data_directory: "scan_data" in the user
//                   settings folder. What the scanning programs remember about
//                   the scanner (its orientation).
//   common          inq_krv_directory: $CELVAN_COMMON_DIR, else the install's
//                   share/celvan (beside the lib folder that holds krvlib).
//                   Files the studio provides for every user: the colour
//                   stylist list, default macro paths.
//   program         inq_krv_program_directory: the folder of the running
//                   program.
//   home            get_user_home_directory: $HOME, else the account's home.
//   temporary       inq_krv_temp_directory: $TMPDIR, else /tmp.
//
// Environment values are used only when they are absolute paths; any other
// value is ignored, as the XDG rules ask. No answer ends in '/'.

#include "platform/krvlib/KRVString.h"

KRVString get_user_krv_directory();
// Makes the user settings folder and any folder above it. True when it exists
// afterwards.
bool create_user_krv_directory();

// The scratch folder, made (with the folders above it) when it is missing.
KRVString inq_krv_scratch_directory();
// The scan-data folder, made (with the folders above it) when it is missing.
KRVString inq_krv_scan_data_directory();
KRVString inq_krv_directory();
KRVString inq_krv_program_directory();
KRVString get_user_home_directory();
KRVString inq_krv_temp_directory();

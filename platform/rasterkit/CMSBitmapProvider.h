#pragma once
// CMSBitmapProvider: colour management of the images the bitmap providers
// load.
//
// Once installed, every image read from a file that carries a colour
// profile (embedded in the file, or named by its colour tag file) is
// converted to the colour manager's output profile as its pixels are read.
// Images without a profile, and all images while there is no output
// profile, are left as they are.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"

class KRVPixmap;

class CMSBitmapProvider {
  public:
    // Switches the conversion on and flushes the providers, so images read
    // before are read again converted. Always true.
    static bool install();
    // Switches it off again (and flushes likewise).
    static void uninstall();
    static bool inq_is_installed();

    // Converts pixels just read from the file at path, whose embedded
    // profile is icc (empty when none), when installed. Called by the
    // providers' mipmaps.
    static void convert_loaded_pixels(const std::string& path, const std::vector<std::uint8_t>& icc,
                                      KRVPixmap& pixmap);
};

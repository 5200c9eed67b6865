#pragma once
// Files read through the image library, as the tests of its reader
// processes read them. Header only.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/tests/TestImages.h"

namespace library_reads {

// Writes a w x h RGB PNG of a pattern that differs with seed; its pixels.
inline TestPixels write_png(const std::string& path, int w = 24, int h = 16, int seed = 0) {
    TestPixels px = TestPixels::gradient(w, h, 3, 8);
    for (std::uint8_t& b : px.bytes) {
        b = static_cast<std::uint8_t>(b + seed * 37);
    }
    std::string message;
    EXPECT_TRUE(ImageFileAccess::write_image("png", path, px.view(), {}, message)) << message;
    return px;
}

// Opens path and reads all its pixels as 8-bit samples, spp a pixel; the
// message when either fails, empty when both succeed.
inline std::string read_all(const std::string& path, int spp,
                            std::vector<std::uint8_t>* pixels = nullptr) {
    ImageFileInfo info;
    std::string message;
    if (!ImageFileAccess::open_image(path, info, message)) {
        return message;
    }
    std::vector<std::uint8_t> px(static_cast<std::size_t>(info.width) * info.height * spp);
    if (!ImageFileAccess::read_pixels(path, 0, 0, 0, info.width, info.height, spp, 8, px.data(),
                                      static_cast<std::size_t>(info.width) * spp, message)) {
        return message;
    }
    if (pixels != nullptr) {
        *pixels = std::move(px);
    }
    return {};
}

// What a read of path fails with when its reader process ended before it
// answered (the library stopped, or the reader was stopped at the limit).
inline std::string stopped(const std::string& path) {
    return "Could not read '" + path + "': the image library stopped while decoding it";
}

// Whether opening path fails as stopped().
inline bool open_stops(const std::string& path) {
    ImageFileInfo info;
    std::string message;
    return !ImageFileAccess::open_image(path, info, message) && message == stopped(path);
}

}  // namespace library_reads

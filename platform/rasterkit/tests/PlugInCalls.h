#pragma once
// The image library's plug-in opened in the test's own process, as the
// reader opens it, so that a test can put what the library gives beside
// what rasterkit's own readers give. Header only.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/ImageFileBackend.h"
#include "tests/fixtures/BuildPaths.h"

// The plug-in's calls; null when it cannot be opened.
inline const ImageFileBackend* plug_in() {
    static const ImageFileBackend* calls = [] {
        const std::string path = celvan_test::build_path("lib/celvan/imageio/oiioimagefiles.so");
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            return static_cast<const ImageFileBackend*>(nullptr);
        }
        using Entry = const ImageFileBackend* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(handle, CELVAN_IMAGE_FILE_BACKEND_ENTRY));
        return entry ? entry() : nullptr;
    }();
    return calls;
}

// Every fact two readings of one file give of it alike.
inline void expect_same_info(const ImageFileInfo& a, const ImageFileInfo& b) {
    EXPECT_EQ(a.format, b.format);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.samples_per_pixel, b.samples_per_pixel);
    EXPECT_EQ(a.file_bits_per_sample, b.file_bits_per_sample);
    EXPECT_EQ(a.levels, b.levels);
    EXPECT_EQ(a.tiled, b.tiled);
    EXPECT_DOUBLE_EQ(a.dpi_x, b.dpi_x);
    EXPECT_DOUBLE_EQ(a.dpi_y, b.dpi_y);
    EXPECT_EQ(a.icc_profile, b.icc_profile);
    EXPECT_EQ(a.x_offset, b.x_offset);
    EXPECT_EQ(a.y_offset, b.y_offset);
}

// The rectangle [x0, x1) x [y0, y1) of a level of path, spp samples of bits
// bits a pixel, read through the plug-in (which opened path): ok says
// whether it read. Memory the read leaves alone reads 0xab.
inline std::vector<std::uint8_t> read_through_plug_in(const std::string& path, int level, int x0,
                                                      int y0, int x1, int y1, int spp, int bits,
                                                      bool& ok) {
    const std::size_t row = static_cast<std::size_t>(x1 - x0) * spp * (bits / 8);
    std::vector<std::uint8_t> out(row * (y1 - y0), 0xab);
    std::string message;
    ok = plug_in()->read_pixels(path, level, x0, y0, x1, y1, spp, bits, out.data(), row, message);
    EXPECT_TRUE(ok) << message;
    return out;
}

// The first byte in which two readings differ, for a readable failure.
inline std::string first_difference(const std::vector<std::uint8_t>& a,
                                    const std::vector<std::uint8_t>& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            return "byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " against " +
                   std::to_string(b[i]);
        }
    }
    return a.size() == b.size() ? std::string("none") : std::string("sizes differ");
}

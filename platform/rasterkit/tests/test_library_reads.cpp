// Reads through the image library's plug-in that go past its cache: an
// OpenEXR file read whole, as the programs read an image, is read straight
// into the caller's memory and gives the pixels the cache gives for it part
// by part.

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/tests/PlugInCalls.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

struct LibraryExrCase {
    const char* name;
    int channels;
    OIIO::TypeDesc::BASETYPE type;
    int x = 0;  // the data window's origin
    int y = 0;
    bool tiled = false;
};

// Writes a 61 x 37 image of the case: colours spread over 0 to 1 and past
// them (below 0, above 1), alpha over 0 to 1, the colour associated.
bool write_exr_library_reads(const std::string& path, const LibraryExrCase& c) {
    constexpr int w = 61, h = 37;
    auto out = OIIO::ImageOutput::create(path);
    if (!out) {
        return false;
    }
    OIIO::ImageSpec spec(w, h, c.channels, c.type);
    spec.x = c.x;
    spec.y = c.y;
    if (c.channels == 2 || c.channels == 4) {
        spec.alpha_channel = c.channels - 1;
    }
    if (c.tiled) {
        spec.tile_width = spec.tile_height = 16;
    }
    std::vector<float> px(static_cast<std::size_t>(w) * h * c.channels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float* p = &px[(static_cast<std::size_t>(y) * w + x) * c.channels];
            const bool alpha = c.channels == 2 || c.channels == 4;
            const float a = alpha ? static_cast<float>((x * 7 + y * 3) % 64) / 63.0f : 1.0f;
            for (int ch = 0; ch < c.channels - (alpha ? 1 : 0); ++ch) {
                p[ch] =
                    a * (static_cast<float>((x * 13 + y * 29 + ch * 71) % 300) / 256.0f - 0.05f);
            }
            if (alpha) {
                p[c.channels - 1] = a;
            }
        }
    }
    return out->open(path, spec) && out->write_image(OIIO::TypeDesc::FLOAT, px.data()) &&
           out->close();
}

}  // namespace

TEST(LibraryReads, AnExrReadWholeIsTheCachesPixels) {
    ASSERT_NE(plug_in(), nullptr);
    const LibraryExrCase cases[] = {
        {"half colour and alpha", 4, OIIO::TypeDesc::HALF},
        {"half colour", 3, OIIO::TypeDesc::HALF},
        {"float grey and alpha", 2, OIIO::TypeDesc::FLOAT},
        {"float colour placed", 3, OIIO::TypeDesc::FLOAT, 5, -3},
        {"half five channels", 5, OIIO::TypeDesc::HALF},
        {"half tiled", 4, OIIO::TypeDesc::HALF, 0, 0, true},
    };
    ScratchFolder dir;
    for (const LibraryExrCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / (std::string(c.name) + ".exr");
        ASSERT_TRUE(write_exr_library_reads(path, c));
        ImageFileInfo info;
        std::string message;
        ASSERT_TRUE(plug_in()->open_image(path, "openexr", info, message,
                                          ImageFileAccess::max_decoded_bytes))
            << message;
        const int w = info.width, h = info.height, spp = info.samples_per_pixel;
        for (int bits : {8, 16}) {
            SCOPED_TRACE(bits);
            const std::size_t row = static_cast<std::size_t>(w) * spp * (bits / 8);
            std::vector<std::uint8_t> whole(row * h, 0xcd), parts(row * h, 0xab);
            ASSERT_TRUE(
                plug_in()->read_pixels(path, 0, 0, 0, w, h, spp, bits, whole.data(), row, message))
                << message;
            // Two bands of rows: not the whole image, read through the cache.
            for (auto [y0, y1] : {std::pair{0, h / 2}, std::pair{h / 2, h}}) {
                ASSERT_TRUE(plug_in()->read_pixels(path, 0, 0, y0, w, y1, spp, bits,
                                                   parts.data() + row * y0, row, message))
                    << message;
            }
            EXPECT_TRUE(whole == parts);
        }
        plug_in()->invalidate(path);
    }
}

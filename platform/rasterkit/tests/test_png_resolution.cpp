// A PNG's resolution, held in the file as whole pixels per metre, read back
// as the dots per inch it was written at: the simplest value the stored
// number stands for, whether the writer rounded to it or cut the fraction
// off, and never one the number rules out.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rasterkit/BitmapProvider.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/MipMap.h"
#include "platform/rasterkit/tests/TestImages.h"

namespace {

void put_be32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    }
}

// Sets the pixels per metre of the pHYs chunk of the PNG at path; false
// when it has none in metres.
bool set_per_metre(const std::string& path, std::uint32_t across, std::uint32_t up) {
    std::vector<std::uint8_t> b = read_file_bytes(path);
    for (std::size_t at = 8; at + 12 <= b.size();) {
        const std::uint32_t length = static_cast<std::uint32_t>(b[at]) << 24 |
                                     static_cast<std::uint32_t>(b[at + 1]) << 16 |
                                     static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
        if (std::string(b.begin() + at + 4, b.begin() + at + 8) == "pHYs" && length == 9 &&
            at + 21 <= b.size() && b[at + 16] == 1) {
            put_be32(b, at + 8, across);
            put_be32(b, at + 12, up);
            put_be32(b, at + 17, crc32_of(&b[at + 4], 13));
            write_file_bytes(path, b);
            return true;
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    return false;
}

}  // namespace

TEST(PngResolution, ReadsAsTheSimplestDpiItsPixelsPerMetreStandFor) {
    ScratchFolder dir;
    struct Case {
        const char* name;
        std::uint32_t across, up;  // pixels per metre in the file
        double dpi, dpi_up;        // read back; 0: within the stored number's precision
    };
    const Case cases[] = {
        // 2048 pixels over the camera's 12 inches, rounded or cut.
        {"camera2048", 6719, 6719, 512.0 / 3, 512.0 / 3},
        // 256 pixels over 12 inches: 839.9 per metre, rounded and cut.
        {"camera256_rounded", 840, 840, 64.0 / 3, 64.0 / 3},
        {"camera256_cut", 839, 839, 64.0 / 3, 64.0 / 3},
        {"screen", 2835, 2835, 72, 72},
        {"print", 11811, 11811, 300, 300},
        // 40 pixels per centimetre.
        {"metric", 4000, 4000, 101.6, 101.6},
        // Pixels twice as tall as wide.
        {"aspect", 6719, 3359, 512.0 / 3, 256.0 / 3},
        // No simple fraction near.
        {"odd", 6725, 6740, 0, 0},
    };
    BitmapProvider* provider = inq_bitmap_provider_8();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / (std::string(c.name) + ".png");
        ImageFileAccess::WriteOptions options;
        options.compression = "zip";
        options.dpi_x = options.dpi_y = 100;
        std::string message;
        ASSERT_TRUE(ImageFileAccess::write_image(
            "png", path, TestPixels::gradient(32, 16, 4, 8).view(), options, message))
            << message;
        ASSERT_TRUE(set_per_metre(path, c.across, c.up));

        ImageFileInfo info;
        ASSERT_TRUE(ImageFileAccess::open_image(path, info, message)) << message;
        if (c.dpi > 0) {
            EXPECT_NEAR(info.dpi_x, c.dpi, 1e-9);
            EXPECT_NEAR(info.dpi_y, c.dpi_up, 1e-9);
        } else {
            const double across = info.dpi_x / 0.0254, up = info.dpi_y / 0.0254;
            EXPECT_TRUE(across >= c.across - 0.5 && across < c.across + 1) << info.dpi_x;
            EXPECT_TRUE(up >= c.up - 0.5 && up < c.up + 1) << info.dpi_y;
        }
        // Images in the field are placed at that resolution.
        const int id = provider->new_image_id(KRVString(path));
        MipMap* m = provider->lock(id);
        ASSERT_TRUE(m) << provider->inq_error_msg(id).str();
        EXPECT_EQ(m->inq_dpi(), info.dpi_x);
        EXPECT_NEAR(m->inq_aspect(), info.dpi_y / info.dpi_x, 1e-12);
        provider->unlock(id);
        provider->delete_object_id(id);
    }
}

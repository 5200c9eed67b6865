// Every format's header is held to the limits and to the file's own length
// before the image library reads it: sizes that would take gigabytes, pixel
// data cut short or outside the file, compressed data too small for the
// pixels it claims. Sound files of every format still read.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rasterkit/CineonEncoder.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/ImageHeaderCheck.h"
#include "platform/rasterkit/tests/TestImages.h"
#include "tests/fixtures/HostileImageFiles.h"

namespace {

using hostile_images::Bytes;

void add(Bytes& b, const std::string& text) {
    b.insert(b.end(), text.begin(), text.end());
}

void put16be(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}

void put32be(Bytes& b, std::uint32_t v) {
    put16be(b, v >> 16);
    put16be(b, v & 0xffff);
}

void pad(Bytes& b, std::size_t n, std::uint8_t value = 0) {
    b.insert(b.end(), n, value);
}

// A PNG of a width x height grey image whose only image data is `idat`
// bytes (CRCs left zero: the files are refused before they are checked).
Bytes png(std::uint32_t width, std::uint32_t height, std::size_t idat) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    put32be(b, 13);
    add(b, "IHDR");
    put32be(b, width);
    put32be(b, height);
    b.insert(b.end(), {8, 0, 0, 0, 0});
    put32be(b, 0);
    put32be(b, static_cast<std::uint32_t>(idat));
    add(b, "IDAT");
    pad(b, idat + 4);
    put32be(b, 0);
    add(b, "IEND");
    put32be(b, 0);
    return b;
}

// A baseline JPEG frame of width x height with a scan of a few bytes.
Bytes jpeg(std::uint32_t width, std::uint32_t height) {
    Bytes b = {0xFF, 0xD8, 0xFF, 0xC0};
    put16be(b, 17);
    b.push_back(8);
    put16be(b, height);
    put16be(b, width);
    b.insert(b.end(), {3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
    b.insert(b.end(), {0xFF, 0xDA});
    put16be(b, 12);
    b.insert(b.end(), {3, 1, 0, 2, 0x11, 3, 0x11, 0, 63, 0});
    pad(b, 20, 0x55);
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

// A 24-bit BMP of width x height keeping `data` bytes of its pixels; with
// `colours` in its palette count.
Bytes bmp(std::int32_t width, std::int32_t height, int bits, std::uint32_t colours,
          std::size_t data) {
    Bytes b = {'B', 'M'};
    const std::uint32_t palette = bits <= 8 ? 4u << bits : 0;
    hostile_images::put32le(b, 0);
    hostile_images::put32le(b, 0);
    hostile_images::put32le(b, 54 + palette);
    hostile_images::put32le(b, 40);
    hostile_images::put32le(b, static_cast<std::uint32_t>(width));
    hostile_images::put32le(b, static_cast<std::uint32_t>(height));
    hostile_images::put16le(b, 1);
    hostile_images::put16le(b, static_cast<std::uint16_t>(bits));
    hostile_images::put32le(b, 0);
    hostile_images::put32le(b, 0);
    hostile_images::put32le(b, 2835);
    hostile_images::put32le(b, 2835);
    hostile_images::put32le(b, colours);
    hostile_images::put32le(b, 0);
    pad(b, palette + data, 0x40);
    return b;
}

// An uncompressed SGI image of width x height x 3 keeping `data` bytes.
Bytes sgi(std::uint32_t width, std::uint32_t height, std::size_t data) {
    Bytes b = {0x01, 0xDA, 0, 1};
    put16be(b, 3);
    put16be(b, width);
    put16be(b, height);
    put16be(b, 3);
    pad(b, 512 - b.size());
    pad(b, data, 0x80);
    return b;
}

// A PSD header of 64 x 48 RGB whose image resources section claims `claim`
// bytes.
Bytes psd(std::uint32_t claim) {
    Bytes b;
    add(b, "8BPS");
    put16be(b, 1);
    pad(b, 6);
    put16be(b, 3);
    put32be(b, 48);
    put32be(b, 64);
    put16be(b, 8);
    put16be(b, 3);
    put32be(b, 0);
    put32be(b, claim);
    pad(b, 64);
    return b;
}

// A WebP whose extended header declares a canvas of width x height.
Bytes webp(std::uint32_t width, std::uint32_t height) {
    Bytes b;
    add(b, "RIFF");
    hostile_images::put32le(b, 22);
    add(b, "WEBPVP8X");
    hostile_images::put32le(b, 10);
    pad(b, 4);
    for (std::uint32_t v : {width - 1, height - 1}) {
        b.insert(b.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                           static_cast<std::uint8_t>(v >> 16)});
    }
    return b;
}

// A JPEG 2000 codestream of width x height in tiles of tile x tile pixels.
Bytes j2k(std::uint32_t width, std::uint32_t height, std::uint32_t tile) {
    Bytes b = {0xFF, 0x4F, 0xFF, 0x51};
    put16be(b, 41);
    put16be(b, 0);
    for (std::uint32_t v : {width, height, 0u, 0u, tile, tile, 0u, 0u}) {
        put32be(b, v);
    }
    put16be(b, 1);
    b.insert(b.end(), {7, 1, 1});
    pad(b, 200);
    return b;
}

// An uncompressed (or run-length) 24-bit Targa of width x height keeping
// `data` bytes of its pixels.
Bytes targa(std::uint16_t width, std::uint16_t height, bool rle, std::size_t data) {
    Bytes b = {0, 0, static_cast<std::uint8_t>(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    hostile_images::put16le(b, width);
    hostile_images::put16le(b, height);
    b.insert(b.end(), {24, 0x20});
    pad(b, data, 0x7f);
    return b;
}

// An OpenEXR header of a scanline image whose data window is width x
// height, without its table of chunks.
Bytes exr(std::int32_t width, std::int32_t height) {
    Bytes b = {0x76, 0x2F, 0x31, 0x01, 2, 0, 0, 0};
    auto attribute = [&](const char* name, const char* type, const Bytes& value) {
        add(b, name);
        b.push_back(0);
        add(b, type);
        b.push_back(0);
        hostile_images::put32le(b, static_cast<std::uint32_t>(value.size()));
        b.insert(b.end(), value.begin(), value.end());
    };
    Bytes window;
    for (std::int32_t v : {0, 0, width - 1, height - 1}) {
        hostile_images::put32le(window, static_cast<std::uint32_t>(v));
    }
    attribute("compression", "compression", {0});
    attribute("dataWindow", "box2i", window);
    b.push_back(0);
    pad(b, 64);
    return b;
}

}  // namespace

TEST(ImageHeaderChecks, DeclaredSizesAreHeldToTheLimitsAndTheFilesLength) {
    ScratchFolder dir;
    std::vector<std::uint8_t> cineon_user = hostile_images::cineon(8, 6, 2048, 2048 + 4 * 48);
    cineon_user[16] = 0x7f;
    Bytes hdr;
    add(hdr, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 5000 +X 5000\n");
    pad(hdr, 10);
    Bytes pnm;
    add(pnm, "P6\n# made by hand\n64 48\n255\n");
    pad(pnm, 100);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"side.png", png(200000, 10, 100), "pixels is beyond the limit of 131072 pixels a side"},
        {"memory.png", png(30000, 30000, 100), "beyond the limits of the image memory setting"},
        {"deflate.png", png(8000, 8000, 10),
         "its image of 8000 x 8000 pixels cannot be decoded from the 10 bytes"},
        {"cut.png",
         [] {
             Bytes b = png(64, 48, 1000);
             b.resize(100);
             return b;
         }(),
         "it is cut short"},
        {"scan.jpg", jpeg(9000, 9000), "its image of 9000 x 9000 pixels cannot be decoded"},
        {"memory.jpg", jpeg(30000, 30000), "beyond the limits of the image memory setting"},
        {"cut.bmp", bmp(64, 48, 24, 0, 100),
         "it is cut short: its pixels need 9216 bytes, the file holds 100"},
        {"palette.bmp", bmp(64, 48, 8, 100000, 3072), "its header is damaged"},
        {"cut.sgi", sgi(64, 48, 100),
         "it is cut short: its pixels need 9216 bytes, the file holds 100"},
        {"cut.ppm", pnm, "it is cut short: its pixels need 9216 bytes, the file holds 100"},
        {"section.psd", psd(0x7fffffff), "a section claims more than the file holds"},
        {"canvas.webp", webp(1u << 24, 16), "pixels is beyond the limit of 131072 pixels a side"},
        {"cut.hdr", hdr, "it is cut short: its pixels need 20000 bytes, the file holds 10"},
        {"tiles.j2k", j2k(64, 48, 1), "its 3072 tiles cannot be held in the file"},
        {"memory.j2k", j2k(60000, 60000, 60000), "beyond the limits of the image memory setting"},
        {"cut.tga", targa(64, 48, false, 100),
         "it is cut short: its pixels need 9216 bytes, the file holds 100"},
        {"cut rle.tga",
         [] {
             Bytes b = targa(64, 48, true, 0);
             for (int i = 0; i < 10; ++i) {
                 b.insert(b.end(), {0xFF, 1, 2, 3});  // 128 pixels a packet
             }
             return b;
         }(),
         "it is cut short: its pixels stop after 1280 of 3072"},
        {"user.cin", cineon_user, "its header claims more user data than the file holds"},
        // Found by fuzzing: the reader asserted, ending the process.
        {"depths.cin",
         [] {
             Bytes b = hostile_images::cineon(8, 6, 2048, 2048 + 4 * 48);
             b[198] = 1;              // the first channel's depth
             b[196 + 56 + 11] = 255;  // the third channel's lines
             return b;
         }(),
         "its samples of 1 bits cannot be read"},
        {"lines.cin",
         [] {
             Bytes b = hostile_images::cineon(8, 6, 2048, 2048 + 4 * 48);
             b[196 + 56 + 11] = 255;
             return b;
         }(),
         "its channels differ in size or depth"},
        {"cut.dpx",
         [] {
             // A 4 x 4 RGB DPX of 8 bits keeping 10 of its 48 bytes.
             Bytes b(2048 + 10, 0);
             std::memcpy(b.data(), "XPDS", 4);
             b[4] = 0x00;
             b[5] = 0x08;  // image at 2048
             b[770] = 1;   // one element
             b[772] = 4;   // width
             b[776] = 4;   // height
             b[800] = 50;  // RGB
             b[803] = 8;   // bits
             b[809] = 0x08;
             return b;
         }(),
         "it is cut short: its pixels need 48 bytes, the file holds 10"},
        {"window.exr", exr(1 << 30, 4), "pixels is beyond the limits"},
        {"chunks.exr", exr(100, 100000), "its table of 100000 chunks does not fit in the file"},
        {"noise.tga",
         [] {
             Bytes b;
             add(b, "These bytes are no image of any kind at all.");
             return b;
         }(),
         "it is not an image file of a readable type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        write_file_bytes(path, c.bytes);
        const std::string start = "Could not read '" + path + "': ";
        for (bool whole : {true, false}) {
            ImageFileInfo info;
            std::string message;
            EXPECT_FALSE(ImageFileAccess::open_image(path, info, message, whole));
            EXPECT_EQ(message.rfind(start, 0), 0u) << message;
            EXPECT_NE(message.find(c.reason, start.size()), std::string::npos) << message;
        }
    }
}

// The same checks let sound files of every format through.
TEST(ImageHeaderChecks, SoundFilesOfEveryFormatRead) {
    ScratchFolder dir;
    const TestPixels rgb = TestPixels::gradient(61, 43, 3, 8);
    const TestPixels rgba = TestPixels::gradient(61, 43, 4, 8);
    struct Written {
        const char* format;
        const char* compression;
        const TestPixels* pixels;
    };
    const Written written[] = {
        {"tiff", "jpeg", &rgb},     {"png", "zip", &rgba},   {"jpeg", "jpeg", &rgb},
        {"targa", "none", &rgba},   {"targa", "rle", &rgba}, {"openexr", "zip", &rgba},
        {"openexr", "none", &rgb},  {"bmp", "none", &rgb},   {"dpx", "none", &rgb},
        {"pnm", "none", &rgb},      {"hdr", "none", &rgb},   {"webp", "none", &rgb},
        {"jpeg2000", "none", &rgb}, {"gif", "none", &rgb},
    };
    std::vector<std::string> paths;
    for (const Written& w : written) {
        // The library's JPEG 2000 writer picks its layout by the extension.
        const std::string path = dir / (std::string(w.format) + "-" + w.compression +
                                        (std::string(w.format) == "jpeg2000" ? ".jp2" : ".img"));
        ImageFileAccess::WriteOptions options;
        options.compression = w.compression;
        std::string message;
        ASSERT_TRUE(
            ImageFileAccess::write_image(w.format, path, w.pixels->view(), options, message))
            << w.format << ": " << message;
        paths.push_back(path);
    }
    std::vector<std::uint8_t> cineon;
    std::string message;
    ASSERT_TRUE(CineonEncoder::encode(rgb.view(), 1, cineon, message)) << message;
    write_file_bytes(dir / "cineon.img", cineon);
    paths.push_back(dir / "cineon.img");
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ImageFileInfo info;
        ASSERT_TRUE(ImageFileAccess::open_image(path, info, message)) << message;
        EXPECT_EQ(info.width, 61);
        EXPECT_EQ(info.height, 43);
        std::vector<std::uint8_t> pixels(61 * 43 * 4);
        EXPECT_TRUE(ImageFileAccess::read_pixels(path, 0, 0, 0, 61, 43, 4, 8, pixels.data(), 61 * 4,
                                                 message))
            << message;
        ImageFileAccess::invalidate(path);
    }
    // The format is told by the first bytes alone.
    EXPECT_EQ(ImageHeaderCheck::format_of(paths[1]), "png");
    EXPECT_EQ(ImageHeaderCheck::format_of(paths[3]), "targa");
    EXPECT_EQ(ImageHeaderCheck::format_of(dir / "cineon.img"), "cineon");
}

// A colour-mapped Targa's pixels are indexes into its map, which the
// library's reader looks up unchecked, counting from the map's first
// entry: a pixel naming an entry past the map drew whatever memory lay
// beyond it, a different picture on every run. Each is refused with the
// entry it names, plain or run-length, with 8- or 16-bit indexes; every
// pixel within the map reads as the map's colour.
TEST(ImageHeaderChecks, ColourMappedTargasNamingEntriesPastTheirMapAreRefused) {
    ScratchFolder dir;
    struct Case {
        const char* name;
        bool rle;
        int index_bits;
        std::uint16_t first, length;
        std::vector<std::uint32_t> indexes;  // the pixels of a 4 x 2 image
        const char* reason;                  // empty: it reads
    };
    const Case cases[] = {
        {"within", false, 8, 0, 3, {0, 1, 2, 1, 0, 2, 2, 1}, ""},
        {"last pixel past",
         false,
         8,
         0,
         3,
         {0, 1, 2, 1, 0, 2, 2, 3},
         "its colour map has 3 entries, a pixel names entry 3"},
        {"runs within", true, 8, 0, 3, {1, 1, 1, 1, 2, 0, 2, 0}, ""},
        {"run past",
         true,
         8,
         0,
         3,
         {1, 1, 1, 1, 200, 200, 200, 200},
         "its colour map has 3 entries, a pixel names entry 200"},
        {"raw packet past",
         true,
         8,
         0,
         3,
         {1, 1, 1, 1, 2, 0, 250, 0},
         "its colour map has 3 entries, a pixel names entry 250"},
        {"16-bit within", false, 16, 0, 300, {299, 0, 150, 299, 1, 2, 3, 4}, ""},
        {"16-bit past",
         false,
         16,
         0,
         300,
         {299, 0, 150, 300, 1, 2, 3, 4},
         "its colour map has 300 entries, a pixel names entry 300"},
        {"map from entry 5", false, 8, 5, 10, {4, 0, 1, 2, 3, 4, 0, 1}, ""},
        {"map from entry 5, past",
         false,
         8,
         5,
         10,
         {4, 0, 1, 2, 3, 5, 0, 1},
         "its colour map has 10 entries, a pixel names entry 10"},
        {"one entry",
         true,
         8,
         0,
         1,
         {0, 0, 0, 0, 0, 0, 0, 1},
         "its colour map has 1 entry, a pixel names entry 1"},
    };
    // Entry e of a map is the colour (e * 7, e * 3, 255 - e) (as 8 bits).
    auto colour = [](std::uint32_t e) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(e * 7),
                                         static_cast<std::uint8_t>(e * 3),
                                         static_cast<std::uint8_t>(255 - e)};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = {0, 1, static_cast<std::uint8_t>(c.rle ? 9 : 1)};
        hostile_images::put16le(b, c.first);
        hostile_images::put16le(b, c.length);
        b.push_back(24);
        hostile_images::put16le(b, 0);
        hostile_images::put16le(b, 0);
        hostile_images::put16le(b, 4);
        hostile_images::put16le(b, 2);
        b.push_back(static_cast<std::uint8_t>(c.index_bits));
        b.push_back(0x20);  // rows from the top
        for (std::uint32_t e = 0; e < c.length; ++e) {
            const std::vector<std::uint8_t> rgb = colour(e);
            b.insert(b.end(), {rgb[2], rgb[1], rgb[0]});
        }
        auto put_index = [&](std::uint32_t v) {
            b.push_back(static_cast<std::uint8_t>(v));
            if (c.index_bits == 16) {
                b.push_back(static_cast<std::uint8_t>(v >> 8));
            }
        };
        if (c.rle) {
            // Runs of equal pixels as repeat packets, the rest one raw packet each.
            for (std::size_t i = 0; i < c.indexes.size();) {
                std::size_t n = 1;
                while (i + n < c.indexes.size() && c.indexes[i + n] == c.indexes[i]) {
                    ++n;
                }
                if (n > 1) {
                    b.push_back(static_cast<std::uint8_t>(0x80 | (n - 1)));
                    put_index(c.indexes[i]);
                } else {
                    b.push_back(0);
                    put_index(c.indexes[i]);
                }
                i += n;
            }
        } else {
            for (std::uint32_t v : c.indexes) {
                put_index(v);
            }
        }
        const std::string path = dir / (std::string(c.name) + ".tga");
        write_file_bytes(path, b);
        ASSERT_EQ(ImageHeaderCheck::format_of(path), "targa");
        ImageFileInfo info;
        std::string message;
        const bool opened = ImageFileAccess::open_image(path, info, message);
        if (*c.reason != 0) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(message, "Could not read '" + path + "': " + c.reason);
            continue;
        }
        ASSERT_TRUE(opened) << message;
        std::vector<std::uint8_t> px(4 * 2 * 3);
        ASSERT_TRUE(
            ImageFileAccess::read_pixels(path, 0, 0, 0, 4, 2, 3, 8, px.data(), 4 * 3, message))
            << message;
        std::vector<std::uint8_t> expected;
        for (std::uint32_t v : c.indexes) {
            const std::vector<std::uint8_t> rgb = colour(c.first + v);
            expected.insert(expected.end(), rgb.begin(), rgb.end());
        }
        EXPECT_EQ(px, expected);
        ImageFileAccess::invalidate(path);
    }
}

// A progressive JPEG is refused unless its scans are all there up to its
// end marker. Ended early, the words say what its markers tell: scans
// still to come ("it ends before its last scan does"), or every scan
// begun and no end marker, which a whole file missing only that marker
// and one cut in its last scan both show.
TEST(ImageHeaderChecks, AProgressiveJpegWithoutItsEndSaysWhatItsMarkersTell) {
    ScratchFolder dir;
    const Bytes whole = hostile_images::progressive_jpeg(64, 48);
    std::vector<std::size_t> scans;  // where each scan's header starts
    for (std::size_t i = 0; i + 1 < whole.size(); ++i) {
        if (whole[i] == 0xFF && whole[i + 1] == 0xDA) {
            scans.push_back(i);
        }
    }
    ASSERT_EQ(scans.size(), 3u);
    const std::string before = "it is cut short: it ends before its last scan does";
    const std::string no_end = "it has no end marker: its last scan may be cut short";
    auto keep = [&](std::size_t n) { return Bytes(whole.begin(), whole.begin() + n); };
    struct Case {
        const char* name;
        Bytes bytes;
        std::string reason;  // empty: it reads
    };
    // The last scan sends its band to bit 1 only: the image's lowest bits
    // of those coefficients would come in a scan after it.
    Bytes coarse = keep(whole.size() - 2);
    coarse[scans[2] + 9] = 0x01;
    const Case cases[] = {
        {"whole", whole, ""},
        {"no end marker", keep(whole.size() - 2), no_end},
        {"half an end marker", keep(whole.size() - 1), no_end},
        {"cut in its last scan", keep((scans[2] + whole.size()) / 2), no_end},
        {"cut in its last scan's header", keep(scans[2] + 6), before},
        {"cut before its last scan", keep(scans[2]), before},
        {"cut in its second scan", keep((scans[1] + scans[2]) / 2), before},
        {"cut in its first scan", keep(scans[0] + 20), before},
        {"last scan leaves a bit to come", coarse, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / (std::string(c.name) + ".jpg");
        write_file_bytes(path, c.bytes);
        ImageFileInfo info;
        std::string message;
        const bool opened = ImageFileAccess::open_image(path, info, message);
        if (!c.reason.empty()) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(message, "Could not read '" + path + "': " + c.reason);
            continue;
        }
        ASSERT_TRUE(opened) << message;
        std::vector<std::uint8_t> px(64 * 48);
        EXPECT_TRUE(
            ImageFileAccess::read_pixels(path, 0, 0, 0, 64, 48, 1, 8, px.data(), 64, message))
            << message;
        ImageFileAccess::invalidate(path);
    }
}

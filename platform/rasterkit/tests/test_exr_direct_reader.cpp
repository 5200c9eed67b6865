// OpenEXR files decoded in the reader without the image library: every kind
// of file it serves gives what the library's plug-in gives (header facts
// and pixels, byte for byte, for every read a caller makes), and what it
// does not serve it leaves to the library rather than answering otherwise.

#include <ImfChannelList.h>
#include <ImfDoubleAttribute.h>
#include <ImfFloatAttribute.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfMultiPartOutputFile.h>
#include <ImfOutputFile.h>
#include <ImfOutputPart.h>
#include <ImfPartType.h>
#include <ImfStandardAttributes.h>
#include <ImfStringAttribute.h>
#include <ImfTiledOutputFile.h>
#include <gtest/gtest.h>
#include <half.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/ImageReaderProcess.h"
#include "platform/rasterkit/imageio/ExrDirectReader.h"
#include "platform/rasterkit/tests/PlugInCalls.h"
#include "platform/rasterkit/tests/TestImages.h"
#include "tests/fixtures/BoundedRun.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

constexpr std::uint64_t k_budget = 1ull << 30;

// The one float the library converts to 8 bits two ways, by where it lies
// in a run of samples (see ExrDirectReader.cpp).
constexpr float k_two_ways = 0x1.0101p-9f;

enum class Values {
    spread,  // colours over 0 to 1 and past them, associated with alpha; odd values here and there
    every_half,  // one channel of 256 x 256 halves: every half once
};

// An OpenEXR file as the cases below describe it, written by the OpenEXR
// library.
struct ExrCase {
    const char* name;
    const char* channels;  // "RGBA", "RGB", "YA", "Y" (or any names, one letter each)
    Imf::PixelType type;
    Imf::Compression compression;
    int width = 61;
    int height = 37;
    int x = 0;  // the data window's origin
    int y = 0;
    int tile = 0;  // the tiles' edge; 0 for scanlines
    Imf::LevelMode levels = Imf::ONE_LEVEL;
    Imf::LevelRoundingMode rounding = Imf::ROUND_DOWN;
    float density = 0;  // pixels an inch (xDensity), 0 for none
    float aspect = 1;
    Imf::LineOrder order = Imf::INCREASING_Y;
    Values values = Values::spread;
};

// The channels' names: one letter each, or whole names between commas.
std::vector<std::string> names_of(const char* channels) {
    std::vector<std::string> names;
    if (std::strchr(channels, ',') != nullptr) {
        std::string all = channels;
        for (std::size_t at = 0; at <= all.size();) {
            const std::size_t comma = std::min(all.find(',', at), all.size());
            names.push_back(all.substr(at, comma - at));
            at = comma + 1;
        }
        return names;
    }
    for (const char* c = channels; *c != '\0'; ++c) {
        names.emplace_back(1, *c);
    }
    return names;
}

// The value of one sample, as a float.
float spread(int x, int y, int c, int channels, int level, bool alpha) {
    const float a = static_cast<float>((x * 7 + y * 3 + level * 5) % 64) / 63.0f;
    if (alpha && c == channels - 1) {
        return a;
    }
    static const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                -0.25f,
                                1.75f,
                                k_two_ways,
                                0.5f / 255.0f,
                                0.5f,
                                1.5f / 255.0f,
                                0.5f / 65535.0f,
                                65504.0f};
    if ((x * 5 + y * 3 + c) % 7 == 0) {
        return odd[static_cast<std::size_t>(x + 2 * y + c) % std::size(odd)];
    }
    const float v =
        static_cast<float>((x * 13 + y * 29 + c * 71 + level * 17) % 300) / 256.0f - 0.05f;
    return alpha ? a * v : v;
}

// One sample of the case's pixel (x, y) of level, as the channel's type.
std::uint32_t sample(const ExrCase& c, Imf::PixelType type, int x, int y, int ch, int channels,
                     int level) {
    if (c.values == Values::every_half) {
        return static_cast<std::uint32_t>(y * 256 + x);
    }
    const bool alpha = std::strchr(c.channels, 'A') != nullptr;
    if (type == Imf::UINT) {
        static const std::uint32_t ends[] = {0u, 0xffffffffu, 0x80000000u, 0xff7fffffu, 1u};
        if ((x + y + ch) % 9 == 0) {
            return ends[static_cast<std::size_t>(x * 3 + y) % std::size(ends)];
        }
        return static_cast<std::uint32_t>(x * 7919 + y * 104729 + ch * 65537 + level * 31) *
               2654435761u;
    }
    const float v = spread(x, y, ch, channels, level, alpha);
    if (type == Imf::HALF) {
        return half(v).bits();
    }
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    return bits;
}

std::size_t size_of(Imf::PixelType type) {
    return type == Imf::HALF ? 2 : 4;
}

// One level's samples, channel by channel, and a frame buffer over them
// whose origin is the data window's.
struct LevelPixels {
    std::vector<std::vector<char>> planes;
    Imf::FrameBuffer frame;
};

void fill_level(const ExrCase& c, const Imf::Header& header, int level, int w, int h,
                LevelPixels& px) {
    const std::vector<std::string> names = names_of(c.channels);
    px.planes.resize(names.size());
    for (std::size_t ch = 0; ch < names.size(); ++ch) {
        const Imf::PixelType type = header.channels().findChannel(names[ch])->type;
        const std::size_t size = size_of(type);
        px.planes[ch].resize(static_cast<std::size_t>(w) * h * size);
        char* plane = px.planes[ch].data();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = sample(c, type, x, y, static_cast<int>(ch),
                                               static_cast<int>(names.size()), level);
                std::memcpy(plane + (static_cast<std::size_t>(y) * w + x) * size, &v, size);
            }
        }
        const std::size_t ys = size * static_cast<std::size_t>(w);
        px.frame.insert(
            names[ch],
            Imf::Slice(type,
                       plane -
                           static_cast<std::ptrdiff_t>(c.x) * static_cast<std::ptrdiff_t>(size) -
                           static_cast<std::ptrdiff_t>(c.y) * static_cast<std::ptrdiff_t>(ys),
                       size, ys));
    }
}

Imf::Header header_of(const ExrCase& c) {
    // A display window other than the data window: the pixels are the data
    // window's all the same.
    Imf::Header header(Imath::Box2i({0, 0}, {99, 79}),
                       Imath::Box2i({c.x, c.y}, {c.x + c.width - 1, c.y + c.height - 1}), c.aspect,
                       Imath::V2f(0, 0), 1, c.order, c.compression);
    for (const std::string& name : names_of(c.channels)) {
        header.channels().insert(name, Imf::Channel(c.type));
    }
    if (c.density != 0) {
        Imf::addXDensity(header, c.density);
    }
    if (c.tile > 0) {
        header.setTileDescription(Imf::TileDescription(
            static_cast<unsigned>(c.tile), static_cast<unsigned>(c.tile), c.levels, c.rounding));
    }
    return header;
}

// Writes the case, its header edited by edit (when given) before.
bool write_exr(const std::string& path, const ExrCase& c,
               const std::function<void(Imf::Header&)>& edit = {}) {
    try {
        Imf::Header header = header_of(c);
        if (edit) {
            edit(header);
        }
        if (c.tile == 0) {
            LevelPixels px;
            fill_level(c, header, 0, c.width, c.height, px);
            Imf::OutputFile out(path.c_str(), header);
            out.setFrameBuffer(px.frame);
            out.writePixels(c.height);
            return true;
        }
        Imf::TiledOutputFile out(path.c_str(), header);
        for (int ly = 0; ly < out.numYLevels(); ++ly) {
            for (int lx = 0; lx < out.numXLevels(); ++lx) {
                if (c.levels != Imf::RIPMAP_LEVELS && lx != ly) {
                    continue;
                }
                LevelPixels px;
                fill_level(c, header, std::max(lx, ly), out.levelWidth(lx), out.levelHeight(ly),
                           px);
                out.setFrameBuffer(px.frame);
                out.writeTiles(0, out.numXTiles(lx) - 1, 0, out.numYTiles(ly) - 1, lx, ly);
            }
        }
        return true;
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
        return false;
    }
}

// The reads callers make of a level of a file of spp samples: in two bands
// of rows one after the other, whole, a band, a region reaching past the
// level, columns short of both sides, the first channel alone (whole and in
// part), at 8 and at 16 bits.
struct Request {
    int level, x0, y0, x1, y1, spp, bits;
};

std::vector<Request> requests_for(const ImageFileInfo& info) {
    std::vector<Request> r;
    const int spp = info.samples_per_pixel;
    for (int level = 0; level < info.levels; ++level) {
        const int w = ImageFileAccess::level_size(info.width, level);
        const int h = ImageFileAccess::level_size(info.height, level);
        for (int bits : {8, 16}) {
            const int band = std::max(1, h / 3);
            if (band < h) {
                r.push_back({level, 0, 0, w, band, spp, bits});
                r.push_back({level, 0, band, w, h, spp, bits});
            }
            r.push_back({level, 0, 0, w, h, spp, bits});
            r.push_back({level, 0, h / 4, w, h / 4 + band, spp, bits});
            r.push_back({level, -5, -3, w / 2 + 1, h / 2 + 1, spp, bits});
            r.push_back({level, w - 10, h - 4, w + 6, h + 2, spp, bits});
            r.push_back({level, 0, 0, w, h, 1, bits});
            if (w > 4 && h > 1) {
                r.push_back({level, 3, 1, w - 2, h, spp, bits});
                r.push_back({level, 2, 1, w - 1, h, 1, bits});
            }
        }
    }
    return r;
}

std::vector<std::uint8_t> read_direct(ExrDirectReader& reader, const std::string& path,
                                      const Request& q, bool& ok) {
    const std::size_t row = static_cast<std::size_t>(q.x1 - q.x0) * q.spp * (q.bits / 8);
    std::vector<std::uint8_t> out(row * (q.y1 - q.y0), 0xcd);
    ok = reader.read(path, q.level, q.x0, q.y0, q.x1, q.y1, q.spp, q.bits, out.data(), row) ==
         ExrDirectReader::Read::done;
    return out;
}

std::string describe(const Request& q) {
    return "level " + std::to_string(q.level) + ", " + std::to_string(q.x0) + "," +
           std::to_string(q.y0) + " - " + std::to_string(q.x1) + "," + std::to_string(q.y1) + ", " +
           std::to_string(q.spp) + " x " + std::to_string(q.bits);
}

}  // namespace

TEST(ExrDirectReader, EveryKindServedReadsAsTheLibraryReadsIt) {
    ASSERT_NE(plug_in(), nullptr);
    using Imf::FLOAT;
    using Imf::HALF;
    using Imf::UINT;
    const ExrCase cases[] = {
        {"half colour and alpha zip", "RGBA", HALF, Imf::ZIP_COMPRESSION},
        {"half colour none", "RGB", HALF, Imf::NO_COMPRESSION},
        {"half grey rle", "Y", HALF, Imf::RLE_COMPRESSION},
        {"half grey and alpha zips", "YA", HALF, Imf::ZIPS_COMPRESSION},
        {"half every value piz", "Y", HALF, Imf::PIZ_COMPRESSION, 256, 256, 0, 0, 0, Imf::ONE_LEVEL,
         Imf::ROUND_DOWN, 0, 1, Imf::INCREASING_Y, Values::every_half},
        {"half colour and alpha b44", "RGBA", HALF, Imf::B44_COMPRESSION},
        {"half colour and alpha b44a", "RGBA", HALF, Imf::B44A_COMPRESSION},
        {"half colour and alpha dwaa", "RGBA", HALF, Imf::DWAA_COMPRESSION},
        {"half colour dwab, tall", "RGB", HALF, Imf::DWAB_COMPRESSION, 130, 300},
        {"half colour and alpha placed", "RGBA", HALF, Imf::ZIP_COMPRESSION, 61, 37, 5, -3},
        {"float colour and alpha piz", "RGBA", FLOAT, Imf::PIZ_COMPRESSION},
        {"float colour pxr24", "RGB", FLOAT, Imf::PXR24_COMPRESSION},
        {"float grey and alpha zip, tall", "YA", FLOAT, Imf::ZIP_COMPRESSION, 130, 300},
        {"float grey none, narrow", "Y", FLOAT, Imf::NO_COMPRESSION, 7, 37},
        {"float colour from the bottom up", "RGB", FLOAT, Imf::ZIP_COMPRESSION, 61, 37, -4, 9, 0,
         Imf::ONE_LEVEL, Imf::ROUND_DOWN, 0, 1, Imf::DECREASING_Y},
        {"uint colour and alpha zip", "RGBA", UINT, Imf::ZIP_COMPRESSION},
        {"uint grey none", "Y", UINT, Imf::NO_COMPRESSION},
        {"half tiles", "RGBA", HALF, Imf::ZIP_COMPRESSION, 61, 37, 0, 0, 16},
        {"float tiles placed", "RGB", FLOAT, Imf::PIZ_COMPRESSION, 61, 37, -7, 3, 8},
        {"uint tiles", "YA", UINT, Imf::NO_COMPRESSION, 61, 37, 0, 0, 32},
        {"half one tile larger than the image", "RGB", HALF, Imf::ZIP_COMPRESSION, 61, 37, 3, 4,
         128},
        {"half mipmap", "RGBA", HALF, Imf::ZIP_COMPRESSION, 61, 37, 0, 0, 16, Imf::MIPMAP_LEVELS},
        {"float mipmap rounding up", "YA", FLOAT, Imf::ZIP_COMPRESSION, 64, 33, 2, 2, 8,
         Imf::MIPMAP_LEVELS, Imf::ROUND_UP},
        {"half 72 dpi", "RGB", HALF, Imf::ZIP_COMPRESSION, 61, 37, 0, 0, 0, Imf::ONE_LEVEL,
         Imf::ROUND_DOWN, 72},
        {"half 300 dpi stored short, wide pixels", "RGB", HALF, Imf::ZIP_COMPRESSION, 61, 37, 0, 0,
         0, Imf::ONE_LEVEL, Imf::ROUND_DOWN, 299.9994f, 1.5f},
    };
    ScratchFolder dir;
    std::vector<std::string> paths;
    for (const ExrCase& c : cases) {
        paths.push_back(dir / (std::string(c.name) + ".exr"));
        ASSERT_TRUE(write_exr(paths.back(), c)) << c.name;
    }
    // Headers as others write them: a unit of resolution in centimetres
    // beside pixels an inch (the library takes inches), and a file the
    // suite writes through the library itself, as the programs save one.
    paths.push_back(dir / "a unit of its own.exr");
    ASSERT_TRUE(write_exr(paths.back(), cases[0], [](Imf::Header& h) {
        h.insert("ResolutionUnit", Imf::StringAttribute("cm"));
        Imf::addXDensity(h, 240);
    }));
    paths.push_back(dir / "written by the library.exr");
    {
        const TestPixels px = TestPixels::gradient(300, 200, 4, 8);
        ImageFileAccess::WriteOptions options;
        options.compression = "zip";
        options.dpi_x = options.dpi_y = 2048 * 60.0 / 720.0;
        std::string message;
        ASSERT_TRUE(
            ImageFileAccess::write_image("openexr", paths.back(), px.view(), options, message))
            << message;
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ImageFileInfo lib, direct;
        std::string message;
        ASSERT_TRUE(plug_in()->open_image(path, "openexr", lib, message, k_budget)) << message;
        ExrDirectReader reader;
        ASSERT_TRUE(reader.open(path, k_budget, direct));
        expect_same_info(direct, lib);
        for (const Request& q : requests_for(lib)) {
            SCOPED_TRACE(describe(q));
            bool lib_ok = false, direct_ok = false;
            const std::vector<std::uint8_t> want =
                read_through_plug_in(path, q.level, q.x0, q.y0, q.x1, q.y1, q.spp, q.bits, lib_ok);
            const std::vector<std::uint8_t> got = read_direct(reader, path, q, direct_ok);
            ASSERT_TRUE(lib_ok);
            ASSERT_TRUE(direct_ok);
            EXPECT_TRUE(want == got) << first_difference(got, want);
        }
        plug_in()->invalidate(path);
    }
}

// What it does not serve it leaves to the library, opening nothing: a file
// of two parts, channels other than colour (with alpha) or grey (with
// alpha), channels of mixed types, a ripmap, a header naming a profile or a
// resolution of its own, a size beyond the budget, a missing file or one
// of another format. A read it does not make, or of pixels the OpenEXR
// library fails on, or of a file changed since it was opened, is handed on
// and the file forgotten.
TEST(ExrDirectReader, WhatItDoesNotServeIsLeftToTheLibrary) {
    ScratchFolder dir;
    const ExrCase rgba{"rgba", "RGBA", Imf::HALF, Imf::ZIP_COMPRESSION, 64, 48};
    const std::string good = dir / "good.exr";
    ASSERT_TRUE(write_exr(good, rgba));

    // Two parts of one image each.
    const std::string parts = dir / "parts.exr";
    {
        LevelPixels px;
        fill_level(rgba, header_of(rgba), 0, rgba.width, rgba.height, px);
        std::vector<Imf::Header> headers(2, header_of(rgba));
        for (std::size_t i = 0; i < headers.size(); ++i) {
            headers[i].setName("part" + std::to_string(i));
            headers[i].setType(Imf::SCANLINEIMAGE);
        }
        Imf::MultiPartOutputFile out(parts.c_str(), headers.data(), 2);
        for (int i = 0; i < 2; ++i) {
            Imf::OutputPart part(out, i);
            part.setFrameBuffer(px.frame);
            part.writePixels(rgba.height);
        }
    }
    struct OpenCase {
        const char* name;
        ExrCase exr;
        std::function<void(Imf::Header&)> edit;
    };
    auto with_channels = [&](const char* channels) {
        ExrCase c = rgba;
        c.channels = channels;
        return c;
    };
    ExrCase ripmap = rgba;
    ripmap.tile = 16;
    ripmap.levels = Imf::RIPMAP_LEVELS;
    const OpenCase unserved[] = {
        {"layers", with_channels("diffuse.R,diffuse.G,diffuse.B,diffuse.A"), {}},
        {"colour, alpha and depth", with_channels("RGBAZ"), {}},
        {"red and green only", with_channels("RG"), {}},
        {"alpha alone", with_channels("A"), {}},
        {"alpha a float, colour half", rgba,
         [](Imf::Header& h) { h.channels()["A"].type = Imf::FLOAT; }},
        {"a ripmap", ripmap, {}},
        {"a profile", rgba,
         [](Imf::Header& h) { h.insert("ICCProfile", Imf::StringAttribute("sRGB")); }},
        {"a resolution of its own", rgba,
         [](Imf::Header& h) { h.insert("XResolution", Imf::FloatAttribute(300)); }},
        {"a density of another type", rgba,
         [](Imf::Header& h) { h.insert("xDensity", Imf::DoubleAttribute(72)); }},
    };
    std::vector<std::pair<std::string, std::string>> refused = {{"two parts", parts}};
    for (const OpenCase& c : unserved) {
        refused.emplace_back(c.name, dir / (std::string(c.name) + ".exr"));
        ASSERT_TRUE(write_exr(refused.back().second, c.exr, c.edit)) << c.name;
    }
    const std::string png = dir / "png.exr";
    write_file_bytes(png, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13});
    refused.emplace_back("another format", png);
    refused.emplace_back("missing", dir / "none.exr");
    for (const auto& [name, path] : refused) {
        SCOPED_TRACE(name);
        ExrDirectReader reader;
        ImageFileInfo info;
        EXPECT_FALSE(reader.open(path, k_budget, info));
        EXPECT_FALSE(reader.is_open(path));
        EXPECT_EQ(info.width, 0);
    }
    const std::uint64_t decoded = 64ull * 48 * 4 * 2;
    {
        ExrDirectReader reader;
        ImageFileInfo info;
        EXPECT_FALSE(reader.open(good, decoded - 1, info));
        EXPECT_TRUE(reader.open(good, decoded, info));
    }

    // Cut in its pixel data: the header reads, the last rows do not.
    const std::string cut = dir / "cut.exr";
    const std::vector<std::uint8_t> bytes = read_file_bytes(good);
    write_file_bytes(
        cut, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + bytes.size() * 3 / 5));
    struct ReadCase {
        const char* name;
        std::string path;
        int level, spp, bits;
    };
    const ReadCase reads[] = {
        {"pixels cut short", cut, 0, 4, 8},
        {"a level it does not store", good, 1, 4, 8},
        {"two samples of four", good, 0, 2, 8},
        {"32 bits", good, 0, 4, 32},
    };
    std::vector<std::uint8_t> out(64 * 48 * 16);
    for (const ReadCase& c : reads) {
        SCOPED_TRACE(c.name);
        ExrDirectReader reader;
        ImageFileInfo info;
        ASSERT_TRUE(reader.open(c.path, decoded, info));
        EXPECT_EQ(reader.read(c.path, c.level, 0, 0, 64, 48, c.spp, c.bits, out.data(),
                              64u * c.spp * (c.bits / 8)),
                  ExrDirectReader::Read::handed_on);
        EXPECT_FALSE(reader.is_open(c.path));
    }

    // Replaced by a larger image between open and read.
    const std::string changing = dir / "changing.exr";
    ASSERT_TRUE(write_exr(changing, rgba));
    ExrDirectReader reader;
    ImageFileInfo info;
    ASSERT_TRUE(reader.open(changing, decoded * 4, info));
    ExrCase larger = rgba;
    larger.width = 128;
    ASSERT_TRUE(write_exr(changing, larger));
    EXPECT_EQ(reader.read(changing, 0, 0, 0, 64, 48, 4, 8, out.data(), 64u * 4),
              ExrDirectReader::Read::handed_on);
}

// It keeps a bounded number of files opened: one more forgets the one used
// longest ago, whose next read is handed on as never opened.
TEST(ExrDirectReader, KeepsABoundedNumberOfFilesOpened) {
    ScratchFolder dir;
    const std::string path = dir / "page.exr";
    ASSERT_TRUE(write_exr(path, {"grey", "Y", Imf::HALF, Imf::NO_COMPRESSION, 4, 3}));
    // The same file under many names.
    std::vector<std::string> names;
    for (std::size_t i = 0; i <= ExrDirectReader::k_most_files; ++i) {
        names.push_back(dir / ("link" + std::to_string(i) + ".exr"));
        std::filesystem::create_hard_link(path, names.back());
    }
    ExrDirectReader reader;
    ImageFileInfo info;
    for (std::size_t i = 0; i < ExrDirectReader::k_most_files; ++i) {
        ASSERT_TRUE(reader.open(names[i], k_budget, info));
    }
    std::vector<std::uint8_t> out(12);
    ASSERT_EQ(reader.read(names[0], 0, 0, 0, 4, 3, 1, 8, out.data(), 4),
              ExrDirectReader::Read::done);
    ASSERT_TRUE(reader.open(names.back(), k_budget, info));
    EXPECT_TRUE(reader.is_open(names[0]));
    EXPECT_FALSE(reader.is_open(names[1]));
    EXPECT_EQ(reader.read(names[1], 0, 0, 0, 4, 3, 1, 8, out.data(), 4),
              ExrDirectReader::Read::handed_on);
}

// Through the reader processes, as every program reads: an OpenEXR file is
// read without the image library (neither a reader nor the template loads
// it), its pixels the library's; one the direct reader leaves to it (a
// depth channel besides colour) is read through it, by a copy of the
// template that loaded it. In a process of its own.
TEST(ExrDirectReader, ReadersReadOpenExrFilesWithoutTheLibrary) {
    ASSERT_NE(plug_in(), nullptr);
    ScratchFolder dir;
    const ExrCase served{"served", "RGBA", Imf::HALF, Imf::ZIP_COMPRESSION, 300, 200};
    ExrCase left = served;
    left.channels = "RGBAZ";
    const std::string paths[] = {dir / "served.exr", dir / "left.exr"};
    std::vector<std::uint8_t> want[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(write_exr(paths[i], i == 0 ? served : left));
        ImageFileInfo info;
        std::string message;
        ASSERT_TRUE(plug_in()->open_image(paths[i], "openexr", info, message, k_budget)) << message;
        bool ok = false;
        want[i] = read_through_plug_in(paths[i], 0, 0, 0, 300, 200, 4, 8, ok);
        ASSERT_TRUE(ok);
        plug_in()->invalidate(paths[i]);
    }
    auto has_library = [](int pid) {
        std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
        const std::string text((std::istreambuf_iterator<char>(maps)),
                               std::istreambuf_iterator<char>());
        return text.find("libOpenImageIO") != std::string::npos;
    };
    auto read_all = [](const std::string& path, std::vector<std::uint8_t>& got) {
        ImageFileInfo info;
        std::string message;
        got.assign(300 * 200 * 4, 0xcd);
        return ImageFileAccess::open_image(path, info, message) && info.width == 300 &&
               ImageFileAccess::read_pixels(path, 0, 0, 0, 300, 200, 4, 8, got.data(), 300 * 4,
                                            message);
    };
    const int code = run_bounded(
        [&] {
            ImageReaderProcess::stop_all_for_tests();
            std::vector<std::uint8_t> got;
            if (!read_all(paths[0], got) || got != want[0]) {
                return 1;
            }
            std::vector<int> ids = ImageReaderProcess::inq_process_ids();
            ids.push_back(ImageReaderProcess::inq_template_process_id());
            for (int id : ids) {
                if (id != 0 && has_library(id)) {
                    return 2;
                }
            }
            if (!read_all(paths[1], got) || got != want[1]) {
                return 3;
            }
            const std::vector<int> readers = ImageReaderProcess::inq_process_ids();
            if (std::none_of(readers.begin(), readers.end(), has_library)) {
                return 4;
            }
            ImageReaderProcess::stop_all_for_tests();
            return 0;
        },
        300);
    EXPECT_EQ(code, 0) << "1, 3: a read failed or gave other pixels than the library's; 2: the "
                          "library was loaded for a file the direct reader serves; 4: it was not "
                          "loaded for the file left to it";
}

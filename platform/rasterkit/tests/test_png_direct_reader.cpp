// PNG files decoded in the reader without the image library: every kind of
// PNG it serves gives what the library's plug-in gives (header facts and
// pixels, for every request a caller makes), and what it doubts it hands
// on rather than answering otherwise than the library would.

#include <gtest/gtest.h>
#include <lcms2.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/imageio/PngDirectReader.h"
#include "platform/rasterkit/imageio/PngRowFilters.h"
#include "platform/rasterkit/tests/PlugInCalls.h"
#include "platform/rasterkit/tests/TestImages.h"
#include "tests/fixtures/HostileImageFiles.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

constexpr std::uint64_t k_png_direct_reader_budget = 1ull << 30;

// A PNG as the cases below describe it, written by the PNG library.
struct PngCase {
    const char* name;
    int colour_type;
    int depth;
    bool interlaced = false;
    bool transparency = false;  // a tRNS chunk
    int gamma = 0;              // the gAMA chunk's value (x 100000), 0 for none
    bool srgb = false;
    int phys_unit = -1;  // -1 for no pHYs chunk
    bool offset = false;
    bool icc = false;
    int width = 256;
    int height = 256;
    // 16 bits: every value once in a 256 x 256 image (y * 256 + x; alpha,
    // when present, x * 256 + y), which read as 8 bits meets every rounding.
    bool every_value = false;
    int filters = 0;          // the row filters the writer may choose from, 0 for its own
    bool text_after = false;  // a text chunk between the pixel data and the end
};

// Samples that meet every pair of 8-bit colour and alpha values in a
// 256 x 256 image (x the colour, y the alpha), and a spread of 16-bit ones.
unsigned sample_png_direct_reader(const PngCase& c, int x, int y, int channel, int channels) {
    const unsigned top = (1u << c.depth) - 1;
    const bool alpha = (channels == 2 || channels == 4) && channel == channels - 1;
    if (c.depth == 8) {
        return alpha ? static_cast<unsigned>(y) : static_cast<unsigned>(x + 37 * channel) & 255u;
    }
    if (c.depth == 16 && c.every_value) {
        return static_cast<unsigned>(alpha ? x * 256 + y : y * 256 + x);
    }
    if (c.depth == 16) {
        const unsigned h = static_cast<unsigned>(x * 7919 + y * 104729 + channel * 65537) * 2654435761u;
        return alpha && y < 4 ? (y == 0 ? 0u : 65535u) : (h >> 16);
    }
    return static_cast<unsigned>(x + y + channel) & top;
}

bool write_png(const std::string& path, const PngCase& c) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, c.width, c.height, c.depth, c.colour_type,
                 c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    int channels = 1;
    switch (c.colour_type) {
        case PNG_COLOR_TYPE_GRAY_ALPHA: channels = 2; break;
        case PNG_COLOR_TYPE_RGB: channels = 3; break;
        case PNG_COLOR_TYPE_RGB_ALPHA: channels = 4; break;
        default: break;
    }
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    if (c.colour_type == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < (1 << c.depth); ++i) {
            palette.push_back(png_color{static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i),
                                        static_cast<png_byte>(i * 11)});
            alphas.push_back(static_cast<png_byte>(i * 53));
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (c.transparency) {
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()) / 2, nullptr);
        }
    } else if (c.transparency) {
        png_color_16 key{};
        key.gray = static_cast<png_uint_16>(3 & ((1u << c.depth) - 1));
        key.red = static_cast<png_uint_16>(sample_png_direct_reader(c, 5, 0, 0, channels));
        key.green = static_cast<png_uint_16>(sample_png_direct_reader(c, 5, 0, 1, channels));
        key.blue = static_cast<png_uint_16>(sample_png_direct_reader(c, 5, 0, 2, channels));
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (c.gamma > 0) {
        png_set_gAMA_fixed(png, info, c.gamma);
    }
    if (c.srgb) {
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    }
    if (c.phys_unit >= 0) {
        png_set_pHYs(png, info, 11811, 5906, c.phys_unit);
    }
    if (c.offset) {
        png_set_oFFs(png, info, 12, -7, PNG_OFFSET_PIXEL);
    }
    std::vector<png_byte> profile;
    if (c.icc) {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsUInt32Number size = 0;
        cmsSaveProfileToMem(srgb, nullptr, &size);
        profile.resize(size);
        cmsSaveProfileToMem(srgb, profile.data(), &size);
        cmsCloseProfile(srgb);
        png_set_iCCP(png, info, "test", 0, profile.data(), static_cast<png_uint_32>(profile.size()));
    }
    if (c.filters != 0) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, c.filters);
    }
    png_write_info(png, info);
    png_text text{};
    if (c.text_after) {
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("Comment");
        text.text = const_cast<char*>("written after the pixels");
        png_set_text(png, info, &text, 1);
    }
    if (c.depth == 16) {
        png_set_swap(png);
    }
    png_set_packing(png);
    const int bytes = c.depth == 16 ? 2 : 1;
    std::vector<png_byte> row(static_cast<std::size_t>(c.width) * channels * bytes);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                for (int ch = 0; ch < channels; ++ch) {
                    const unsigned v = sample_png_direct_reader(c, x, y, ch, channels);
                    const std::size_t at = (static_cast<std::size_t>(x) * channels + ch) * bytes;
                    if (bytes == 2) {
                        const std::uint16_t s = static_cast<std::uint16_t>(v);
                        std::memcpy(&row[at], &s, 2);
                    } else {
                        row[at] = static_cast<png_byte>(v);
                    }
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

// The reads callers make of a file of these samples and bits: in two bands
// of rows one after the other, whole, a band, a region reaching past the
// image, the first channel alone, and at 16 bits where the file has 8, at
// 8 where it has 16.
struct PngDirectReaderRequest {
    int x0, y0, x1, y1, spp, bits;
};

std::vector<PngDirectReaderRequest> requests_for_png_direct_reader(const ImageFileInfo& info) {
    const int spp = info.samples_per_pixel;
    const int bits = info.file_bits_per_sample > 8 ? 16 : 8;
    std::vector<PngDirectReaderRequest> r = {
        {0, 0, info.width, 40, spp, bits},
        {0, 40, info.width, info.height, spp, bits},
        {0, 0, info.width, info.height, spp, bits},
        {0, 17, info.width, 90, spp, bits},
        {-5, -3, 40, 30, spp, bits},
        {info.width - 10, info.height - 4, info.width + 6, info.height + 2, spp, bits},
        {0, 0, info.width, info.height, 1, bits}};
    r.push_back({0, 0, info.width, info.height, spp, bits == 8 ? 16 : 8});
    if (bits == 16) {
        r.push_back({-5, 30, 40, 60, spp, 8});
    }
    return r;
}

std::vector<std::uint8_t> read_direct_png_direct_reader(PngDirectReader& reader,
                                                        const std::string& path,
                                                        const PngDirectReaderRequest& q, bool& ok) {
    const std::size_t row = static_cast<std::size_t>(q.x1 - q.x0) * q.spp * (q.bits / 8);
    std::vector<std::uint8_t> out(row * (q.y1 - q.y0), 0xcd);
    std::string refusal;
    ok = reader.read(path, 0, q.x0, q.y0, q.x1, q.y1, q.spp, q.bits, out.data(), row, refusal) ==
         PngDirectReader::Read::done;
    return out;
}

}  // namespace

TEST(PngDirectReader, EveryKindServedReadsAsTheLibraryReadsIt) {
    ASSERT_NE(plug_in(), nullptr);
    const PngCase cases[] = {
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1},
        {"grey 2", PNG_COLOR_TYPE_GRAY, 2},
        {"grey 4 keyed", PNG_COLOR_TYPE_GRAY, 4, false, true},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
        {"grey 8 keyed", PNG_COLOR_TYPE_GRAY, 8, false, true},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16},
        {"grey 16 every value", PNG_COLOR_TYPE_GRAY, 16, false, false, 0, false, -1, false, false,
         256, 256, true},
        {"grey alpha 16 every value", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false, 0, false, -1,
         false, false, 256, 256, true},
        {"grey alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"grey alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        {"rgb 8", PNG_COLOR_TYPE_RGB, 8},
        {"rgb 8 keyed", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgb 16", PNG_COLOR_TYPE_RGB, 16},
        {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"rgba 8 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
        {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"rgba 16 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, true},
        {"palette 1", PNG_COLOR_TYPE_PALETTE, 1},
        {"palette 4 transparent", PNG_COLOR_TYPE_PALETTE, 4, false, true},
        {"palette 8", PNG_COLOR_TYPE_PALETTE, 8},
        {"palette 8 transparent", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"rgba 8 srgb", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 45455, true},
        {"rgba 8 gamma 2.2", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 45455},
        {"rgba 8 gamma 1", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 100000},
        {"rgba 16 gamma 1.8", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, 55556},
        {"grey alpha 8 gamma 2.2", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, 45455},
        {"rgb 8 per metre", PNG_COLOR_TYPE_RGB, 8, false, false, 0, false, PNG_RESOLUTION_METER},
        {"rgb 8 aspect only", PNG_COLOR_TYPE_RGB, 8, false, false, 0, false,
         PNG_RESOLUTION_UNKNOWN},
        {"rgb 8 placed", PNG_COLOR_TYPE_RGB, 8, false, false, 0, false, -1, true},
        {"rgb 8 profile", PNG_COLOR_TYPE_RGB, 8, false, false, 0, false, -1, false, true},
        {"rgba 8 odd size", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 0, false, -1, false, false,
         3, 501},
        // Each row filter alone, over pixels of every size the filters
        // step by, and pixel data followed by another chunk.
        {.name = "rgba 8 sub", .colour_type = PNG_COLOR_TYPE_RGB_ALPHA, .depth = 8,
         .filters = PNG_FILTER_SUB},
        {.name = "rgba 8 up", .colour_type = PNG_COLOR_TYPE_RGB_ALPHA, .depth = 8,
         .filters = PNG_FILTER_UP},
        {.name = "rgba 8 average", .colour_type = PNG_COLOR_TYPE_RGB_ALPHA, .depth = 8,
         .filters = PNG_FILTER_AVG},
        {.name = "rgba 8 paeth", .colour_type = PNG_COLOR_TYPE_RGB_ALPHA, .depth = 8,
         .filters = PNG_FILTER_PAETH},
        {.name = "rgba 8 unfiltered", .colour_type = PNG_COLOR_TYPE_RGB_ALPHA, .depth = 8,
         .filters = PNG_FILTER_NONE},
        {.name = "rgb 8 paeth", .colour_type = PNG_COLOR_TYPE_RGB, .depth = 8,
         .filters = PNG_FILTER_PAETH},
        {.name = "rgb 8 average", .colour_type = PNG_COLOR_TYPE_RGB, .depth = 8,
         .filters = PNG_FILTER_AVG},
        {.name = "grey alpha 8 paeth", .colour_type = PNG_COLOR_TYPE_GRAY_ALPHA, .depth = 8,
         .filters = PNG_FILTER_PAETH},
        {.name = "grey 8 paeth", .colour_type = PNG_COLOR_TYPE_GRAY, .depth = 8,
         .filters = PNG_FILTER_PAETH},
        {.name = "rgba 8 paeth odd size", .colour_type = PNG_COLOR_TYPE_RGB_ALPHA, .depth = 8,
         .width = 3, .height = 501, .filters = PNG_FILTER_PAETH},
        {.name = "rgba 8 text after the pixels", .colour_type = PNG_COLOR_TYPE_RGB_ALPHA,
         .depth = 8, .text_after = true},
    };
    ScratchFolder dir;
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / (std::string(c.name) + ".png");
        ASSERT_TRUE(write_png(path, c));
        ImageFileInfo lib, direct;
        std::string message;
        ASSERT_TRUE(plug_in()->open_image(path, "png", lib, message, k_png_direct_reader_budget))
            << message;
        PngDirectReader reader;
        ASSERT_TRUE(reader.open(path, k_png_direct_reader_budget, direct));
        expect_same_info(direct, lib);
        for (const PngDirectReaderRequest& q : requests_for_png_direct_reader(lib)) {
            SCOPED_TRACE("request " + std::to_string(q.x0) + "," + std::to_string(q.y0) + " - " +
                         std::to_string(q.x1) + "," + std::to_string(q.y1) + ", " +
                         std::to_string(q.spp) + " x " + std::to_string(q.bits));
            bool lib_ok = false, direct_ok = false;
            const std::vector<std::uint8_t> want =
                read_through_plug_in(path, 0, q.x0, q.y0, q.x1, q.y1, q.spp, q.bits, lib_ok);
            const std::vector<std::uint8_t> got =
                read_direct_png_direct_reader(reader, path, q, direct_ok);
            ASSERT_TRUE(lib_ok);
            ASSERT_TRUE(direct_ok);
            EXPECT_TRUE(want == got) << first_difference(got, want);
        }
        plug_in()->invalidate(path);
    }
}

// What the direct reader doubts it hands on rather than answer: a file
// whose pixels do not decode, a chunk the PNG library warns about, a size
// beyond the budget, a file changed since it was opened, a request for a
// level or a conversion it does not make. A file it handed on at a read is
// forgotten.
TEST(PngDirectReader, WhatItDoubtsIsHandedOnToTheLibrary) {
    ScratchFolder dir;
    const PngCase rgba{"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, 0, false, -1, false,
                       false, 64, 48};
    const std::string good = dir / "good.png";
    ASSERT_TRUE(write_png(good, rgba));
    const std::vector<std::uint8_t> bytes = read_file_bytes(good);

    // Cut in its pixel data: the header reads, the pixels do not.
    const std::string cut = dir / "cut.png";
    write_file_bytes(cut, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    const std::string bad_text = dir / "bad_text.png";
    write_file_bytes(bad_text, png_with_bad_text_chunk(bytes));

    const std::uint64_t decoded = 64ull * 48 * 4 * 2;
    struct OpenCase {
        const char* name;
        std::string path;
        std::uint64_t budget;
        bool opens;
    };
    const OpenCase opens[] = {
        {"whole", good, decoded, true},
        {"cut short", cut, decoded, true},
        {"a chunk's checksum wrong", bad_text, decoded, false},
        {"beyond the budget", good, decoded - 1, false},
        {"missing", dir / "none.png", decoded, false},
    };
    for (const OpenCase& c : opens) {
        SCOPED_TRACE(c.name);
        PngDirectReader reader;
        ImageFileInfo info;
        EXPECT_EQ(reader.open(c.path, c.budget, info), c.opens);
        EXPECT_EQ(reader.is_open(c.path), c.opens);
    }

    struct ReadCase {
        const char* name;
        std::string path;
        int level, spp, bits;
    };
    const ReadCase reads[] = {
        {"pixels cut short", cut, 0, 4, 16},
        {"a lower level", good, 1, 4, 16},
        {"two samples of four", good, 0, 2, 16},
    };
    std::vector<std::uint8_t> out(64 * 48 * 8);
    for (const ReadCase& c : reads) {
        SCOPED_TRACE(c.name);
        PngDirectReader reader;
        ImageFileInfo info;
        ASSERT_TRUE(reader.open(c.path, decoded, info));
        std::string refusal;
        EXPECT_EQ(reader.read(c.path, c.level, 0, 0, 64, 48, c.spp, c.bits, out.data(),
                              64u * c.spp * (c.bits / 8), refusal),
                  PngDirectReader::Read::handed_on);
        EXPECT_FALSE(reader.is_open(c.path));
    }

    // Replaced by a larger image between open and read.
    const std::string changing = dir / "changing.png";
    ASSERT_TRUE(write_png(changing, rgba));
    PngDirectReader reader;
    ImageFileInfo info;
    ASSERT_TRUE(reader.open(changing, decoded * 4, info));
    PngCase larger = rgba;
    larger.width = 128;
    ASSERT_TRUE(write_png(changing, larger));
    std::string refusal;
    EXPECT_EQ(reader.read(changing, 0, 0, 0, 64, 48, 4, 16, out.data(), 64u * 8, refusal),
              PngDirectReader::Read::handed_on);
}

// Whole images, and runs of rows read one after another, are decoded
// straight into the request's memory and kept nowhere; a part (not all
// columns, or rows not following on) is answered from the image decoded
// whole, kept within the capacity; one let go of decodes again, to the same
// pixels.
TEST(PngDirectReader, KeepsOnlyImagesReadInPartsAndThoseWithinItsCapacity) {
    ScratchFolder dir;
    const PngCase rgb{"rgb", PNG_COLOR_TYPE_RGB, 8, false, false, 0, false, -1, false, false, 40, 30};
    const std::uint64_t one = 40ull * 30 * 3;
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back(dir / ("f" + std::to_string(i) + ".png"));
        ASSERT_TRUE(write_png(paths.back(), rgb));
    }
    PngDirectReader reader;
    reader.set_capacity(2 * one);
    std::string refusal;
    auto read = [&](const std::string& p, int x0, int y0, int y1, std::uint8_t* out) {
        return reader.read(p, 0, x0, y0, 40, y1, 3, 8, out, (40u - x0) * 3, refusal) ==
               PngDirectReader::Read::done;
    };
    std::vector<std::uint8_t> whole(one), bands(one), interleaved(one), part(one), again(one);
    for (const std::string& p : paths) {
        ImageFileInfo info;
        ASSERT_TRUE(reader.open(p, 1ull << 30, info));
    }
    ASSERT_TRUE(read(paths[0], 0, 0, 30, whole.data()));
    EXPECT_EQ(reader.inq_kept_bytes(), 0u);
    for (int y = 0; y < 30; y += 10) {
        ASSERT_TRUE(read(paths[0], 0, y, y + 10, bands.data() + y * 120));
    }
    EXPECT_EQ(reader.inq_kept_bytes(), 0u);
    EXPECT_EQ(bands, whole);
    // Bands of two files in turn: the second file's first band ends the
    // first file's decode, whose next band is then read from it decoded
    // whole.
    std::vector<std::uint8_t> scratch(one);
    ASSERT_TRUE(read(paths[0], 0, 0, 10, interleaved.data()));
    ASSERT_TRUE(read(paths[1], 0, 0, 10, scratch.data()));
    ASSERT_TRUE(read(paths[0], 0, 10, 30, interleaved.data() + 1200));
    EXPECT_EQ(interleaved, whole);
    EXPECT_EQ(reader.inq_kept_bytes(), one);
    for (const std::string& p : paths) {
        ASSERT_TRUE(read(p, 1, 0, 30, p == paths[0] ? part.data() : scratch.data()));
        EXPECT_LE(reader.inq_kept_bytes(), 2 * one);
    }
    EXPECT_EQ(reader.inq_kept_bytes(), 2 * one);
    for (int y = 0; y < 30; ++y) {
        ASSERT_TRUE(std::equal(part.begin() + y * 117, part.begin() + (y + 1) * 117,
                               whole.begin() + y * 120 + 3));
    }
    reader.set_capacity(0);
    EXPECT_EQ(reader.inq_kept_bytes(), 0u);
    ASSERT_TRUE(read(paths[0], 1, 0, 30, again.data()));
    EXPECT_EQ(reader.inq_kept_bytes(), 0u);
    EXPECT_EQ(again, part);
}

// It keeps a bounded number of files opened: one more forgets the one used
// longest ago, whose next read is handed on as never opened.
TEST(PngDirectReader, KeepsABoundedNumberOfFilesOpened) {
    ScratchFolder dir;
    const PngCase grey{"grey", PNG_COLOR_TYPE_GRAY, 8, false, false, 0, false, -1, false, false, 4,
                       3};
    const std::string path = dir / "page.png";
    ASSERT_TRUE(write_png(path, grey));
    // The same file under many names.
    std::vector<std::string> names;
    for (std::size_t i = 0; i <= PngDirectReader::k_most_files; ++i) {
        names.push_back(dir / ("link" + std::to_string(i) + ".png"));
        std::filesystem::create_hard_link(path, names.back());
    }
    PngDirectReader reader;
    ImageFileInfo info;
    for (std::size_t i = 0; i < PngDirectReader::k_most_files; ++i) {
        ASSERT_TRUE(reader.open(names[i], k_png_direct_reader_budget, info));
    }
    // The first is used again, so the second is the one used longest ago.
    std::vector<std::uint8_t> out(12);
    std::string refusal;
    ASSERT_EQ(reader.read(names[0], 0, 0, 0, 4, 3, 1, 8, out.data(), 4, refusal),
              PngDirectReader::Read::done);
    ASSERT_TRUE(reader.open(names.back(), k_png_direct_reader_budget, info));
    EXPECT_TRUE(reader.is_open(names[0]));
    EXPECT_FALSE(reader.is_open(names[1]));
    EXPECT_TRUE(reader.is_open(names.back()));
    EXPECT_EQ(reader.read(names[1], 0, 0, 0, 4, 3, 1, 8, out.data(), 4, refusal),
              PngDirectReader::Read::handed_on);
}

// Data the reader never uses costs it nothing: text chunks are skipped
// unread (a damaged compressed one before or after the pixels, which the
// PNG library would warn about once inflated, leaves the file served),
// the file of 400 text chunks of 7.9 MB of zeros each is served with its
// pixels, and pixel data running past the image is inflated only so far
// before the file is refused, and refused again when asked again, never
// handed to the library to inflate once more. A little past it is handed
// on, as the PNG library warns of it.
TEST(PngDirectReader, DataItNeverUsesIsNeverInflated) {
    ScratchFolder dir;
    const PngCase rgb{"rgb", PNG_COLOR_TYPE_RGB, 8, false, false, 0, false, -1, false, false, 64,
                      48};
    const std::string good = dir / "good.png";
    ASSERT_TRUE(write_png(good, rgb));
    const std::vector<std::uint8_t> bytes = read_file_bytes(good);
    // Compressed text chunks whose streams break off after their headers.
    auto text_chunk = [](const char* type, const std::string& head) {
        hostile_images::Bytes data(head.begin(), head.end());
        data.insert(data.end(), {0x78, 0x9c, 0xff, 0xff});
        hostile_images::Bytes chunk;
        hostile_images::put_png_chunk(chunk, type, data);
        return chunk;
    };
    const hostile_images::Bytes ztxt = text_chunk("zTXt", std::string("Comment\0\0", 9));
    const hostile_images::Bytes itxt = text_chunk("iTXt", std::string("Comment\0\1\0\0\0", 12));
    constexpr std::size_t k_after_header = 33;
    auto with_chunk = [&](const hostile_images::Bytes& c, std::size_t at) {
        std::vector<std::uint8_t> edited(bytes.begin(), bytes.begin() + static_cast<long>(at));
        edited.insert(edited.end(), c.begin(), c.end());
        edited.insert(edited.end(), bytes.begin() + static_cast<long>(at), bytes.end());
        return edited;
    };
    const std::size_t before_end = bytes.size() - 12;

    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        PngDirectReader::Read read;
    };
    const Case cases[] = {
        {"damaged text before the pixels", with_chunk(ztxt, k_after_header),
         PngDirectReader::Read::done},
        {"damaged text after the pixels", with_chunk(ztxt, before_end),
         PngDirectReader::Read::done},
        {"damaged international text", with_chunk(itxt, k_after_header),
         PngDirectReader::Read::done},
        {"400 text chunks of 7.9 MB", hostile_images::png_with_text_bombs(),
         PngDirectReader::Read::done},
        {"10 KB of data past the image", hostile_images::png_data_past_image(40000),
         PngDirectReader::Read::handed_on},
        {"6 GiB of data past the image", hostile_images::png_data_past_image(25000000),
         PngDirectReader::Read::refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "case.png";
        write_file_bytes(path, c.file);
        PngDirectReader reader;
        ImageFileInfo info;
        ASSERT_TRUE(reader.open(path, k_png_direct_reader_budget, info));
        const int spp = info.samples_per_pixel;
        std::vector<std::uint8_t> out(static_cast<std::size_t>(info.width) * info.height * spp);
        for (int time = 0; time < 2; ++time) {
            std::string refusal;
            const PngDirectReader::Read read =
                reader.read(path, 0, 0, 0, info.width, info.height, spp, 8, out.data(),
                            static_cast<std::size_t>(info.width) * spp, refusal);
            EXPECT_EQ(read, c.read);
            EXPECT_EQ(refusal, c.read == PngDirectReader::Read::refused
                                   ? "its pixel data runs on past the end of its image"
                                   : "");
            if (read != PngDirectReader::Read::refused) {
                break;
            }
            EXPECT_TRUE(reader.is_open(path));
        }
        if (c.read == PngDirectReader::Read::done && info.width == 256) {
            int wrong = 0;
            for (int y = 0; y < 256; ++y) {
                for (int x = 0; x < 256; ++x) {
                    wrong += out[static_cast<std::size_t>(y) * 256 + x] !=
                             hostile_images::text_bombs_sample(x, y);
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Paeth rows undone four or two at a time, each a pixel behind the one
// above, give the bytes of the rows undone one by one: at every width from
// a single pixel (the rows' starts and ends overlapping) to a long row, and
// on samples drawn at random, which meet every tie of the predictor.
TEST(PngRowFilters, PaethRowsUndoneFourOrTwoAtATimeAreThoseUndoneOneByOne) {
    std::mt19937 random(20261218);
    for (const int bpp : {3, 4}) {
        for (const std::size_t width : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 64u, 2049u}) {
            SCOPED_TRACE(std::to_string(bpp) + " bytes a pixel, " + std::to_string(width) +
                         " pixels");
            const std::size_t bytes = width * static_cast<std::size_t>(bpp);
            // Samples from a few values, so that the predictor's distances
            // often tie, and the rest at random.
            auto draw = [&](std::vector<std::uint8_t>& v) {
                for (std::uint8_t& b : v) {
                    const unsigned r = random();
                    b = static_cast<std::uint8_t>(r % 4 == 0 ? r >> 8 : (r >> 8) % 3 * 64);
                }
            };
            std::vector<std::uint8_t> prior(bytes), filtered(4 * bytes);
            draw(prior);
            draw(filtered);
            std::vector<std::uint8_t> one(4 * bytes), four(4 * bytes, 0xAB), two(4 * bytes, 0xCD);
            const std::uint8_t* above = prior.data();
            for (int k = 0; k < 4; ++k) {
                ASSERT_TRUE(PngRowFilters::unfilter(4, filtered.data() + k * bytes,
                                                    one.data() + k * bytes, above, bytes, bpp));
                above = one.data() + k * bytes;
            }
            const std::uint8_t* const in[4] = {filtered.data(), filtered.data() + bytes,
                                               filtered.data() + 2 * bytes,
                                               filtered.data() + 3 * bytes};
            std::uint8_t* const out[4] = {four.data(), four.data() + bytes,
                                          four.data() + 2 * bytes, four.data() + 3 * bytes};
            if (PngRowFilters::unpaeth_four(in, out, prior.data(), bytes, bpp)) {
                EXPECT_EQ(four, one);
            }
            ASSERT_TRUE(PngRowFilters::unpaeth_two(in[0], in[1], two.data(), two.data() + bytes,
                                                   prior.data(), bytes, bpp));
            ASSERT_TRUE(PngRowFilters::unpaeth_two(in[2], in[3], two.data() + 2 * bytes,
                                                   two.data() + 3 * bytes, two.data() + bytes,
                                                   bytes, bpp));
            EXPECT_EQ(two, one);
        }
    }
}

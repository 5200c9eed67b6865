// LZW TIFF files compressed strip by strip: the image library reads them
// back with the pixels, layout and resolution of its own file of the same
// image, whatever the content, the size and the number of threads.

#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/LzwTiffEncoder.h"
#include "platform/rasterkit/PixelParallel.h"
#include "platform/rasterkit/RasterBuffer.h"
#include "platform/rasterkit/tests/TestImages.h"

namespace fs = std::filesystem;

namespace {

enum class Content {
    noise,  // nothing repeats: the string table fills and is cleared often
    flat,   // one value: strings as long as the table allows
    ramp,   // a slope: small differences from pixel to pixel
};

// An image held here, its rows pad bytes longer than its pixels.
struct Image {
    std::vector<std::uint8_t> bytes;
    RasterBuffer view;
    std::size_t row_bytes = 0;
    std::size_t pixel_row_bytes = 0;
};

Image make_image(int width, int height, int spp, int bits, Content content, std::size_t pad) {
    Image image;
    image.pixel_row_bytes = static_cast<std::size_t>(width) * spp * (bits / 8);
    image.row_bytes = image.pixel_row_bytes + pad;
    image.bytes.assign(image.row_bytes * static_cast<std::size_t>(height), 0xEE);
    unsigned state = 2024u + static_cast<unsigned>(width * 7 + spp);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image.bytes.data() + image.row_bytes * static_cast<std::size_t>(y);
        for (std::size_t i = 0; i < image.pixel_row_bytes; ++i) {
            state = state * 1103515245u + 12345u;
            switch (content) {
                case Content::noise:
                    row[i] = static_cast<std::uint8_t>(state >> 16);
                    break;
                case Content::flat:
                    row[i] = 0x5A;
                    break;
                case Content::ramp:
                    row[i] =
                        static_cast<std::uint8_t>((i / 3 + static_cast<std::size_t>(y)) & 0xFF);
                    break;
            }
        }
    }
    image.view = RasterBuffer(image.bytes.data(), width, height, spp, bits, image.row_bytes, false);
    return image;
}

// The image's pixels without the row padding.
std::vector<std::uint8_t> packed(const Image& image) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < image.view.inq_height(); ++y) {
        const std::uint8_t* row = image.view.row(y);
        out.insert(out.end(), row, row + image.pixel_row_bytes);
    }
    return out;
}

struct ReadBack {
    OIIO::ImageSpec spec;
    std::vector<std::uint8_t> pixels;
};

bool read_back(const std::string& path, int bits, ReadBack& out) {
    auto in = OIIO::ImageInput::open(path);
    if (!in) {
        return false;
    }
    out.spec = in->spec();
    out.pixels.resize(static_cast<std::size_t>(out.spec.width) * out.spec.height *
                      out.spec.nchannels * (bits / 8));
    return in->read_image(0, 0, 0, out.spec.nchannels,
                          bits == 16 ? OIIO::TypeDesc::UINT16 : OIIO::TypeDesc::UINT8,
                          out.pixels.data());
}

}  // namespace

TEST(LzwTiff, ReadsBackAsTheLibrarysOwnFileOfTheSameImage) {
    ScratchFolder dir;
    struct Case {
        int width, height, spp, bits;
        Content content;
        std::size_t pad;
        double dpi_x, dpi_y;
    };
    const Case cases[] = {
        {1, 1, 1, 8, Content::noise, 0, 72.0, 72.0},
        {29, 17, 4, 8, Content::ramp, 0, 120.0, 180.0},
        {33, 65, 3, 8, Content::noise, 5, 170.66666, 170.66666},
        {64, 64, 2, 16, Content::noise, 0, 0.0, 0.0},
        {300, 40, 4, 16, Content::ramp, 6, 300.0, 150.0},
        // Strips of 256 KB: many table clears in each.
        {2048, 40, 4, 8, Content::noise, 0, 0.0, 0.0},
        // Strips of 2.8 MB: coded in place rather than in a thread's room.
        {22000, 40, 4, 8, Content::noise, 0, 0.0, 0.0},
        {500, 33, 1, 8, Content::flat, 0, 96.5, 96.5},
        {17, 96, 3, 16, Content::flat, 2, 60.0, 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << " x " << c.height << ", " << c.spp << " samples of " << c.bits
                     << " bits, content " << static_cast<int>(c.content));
        const Image image = make_image(c.width, c.height, c.spp, c.bits, c.content, c.pad);
        ASSERT_TRUE(LzwTiffEncoder::can_write(image.view));
        const std::string ours = dir / "ours.tif", theirs = dir / "theirs.tif";
        LzwTiffEncoder::Outcome outcome;
        ASSERT_TRUE(LzwTiffEncoder::write(ours, image.view, c.dpi_x, c.dpi_y, &outcome))
            << outcome.message;
        EXPECT_EQ(outcome.bytes, fs::file_size(ours));
        ImageFileAccess::WriteOptions options;
        options.compression = "lzw";
        options.dpi_x = c.dpi_x;
        options.dpi_y = c.dpi_y;
        std::string message;
        ASSERT_TRUE(ImageFileAccess::write_image("tiff", theirs, image.view, options, message))
            << message;

        ReadBack a, b;
        ASSERT_TRUE(read_back(ours, c.bits, a));
        ASSERT_TRUE(read_back(theirs, c.bits, b));
        EXPECT_TRUE(a.pixels == packed(image));
        EXPECT_TRUE(a.pixels == b.pixels);
        EXPECT_EQ(a.spec.width, b.spec.width);
        EXPECT_EQ(a.spec.height, b.spec.height);
        EXPECT_EQ(a.spec.nchannels, b.spec.nchannels);
        EXPECT_EQ(a.spec.format, b.spec.format);
        EXPECT_EQ(a.spec.alpha_channel, b.spec.alpha_channel);
        EXPECT_EQ(a.spec.channelnames, b.spec.channelnames);
        // Every other thing the reader reports (compression, predictor,
        // photometric, orientation, resolution and its unit, alpha
        // association, strips, software) but the time of writing.
        for (const OIIO::ParamValue& p : b.spec.extra_attribs) {
            if (p.name() == "DateTime") {
                continue;
            }
            const OIIO::ParamValue* q = a.spec.find_attribute(p.name());
            ASSERT_NE(q, nullptr) << p.name();
            EXPECT_EQ(q->get_string(), p.get_string()) << p.name();
        }
        EXPECT_EQ(a.spec.extra_attribs.size(), b.spec.extra_attribs.size());
    }
}

TEST(LzwTiff, StripsComeOutInOrderWhateverTheNumberOfThreads) {
    ScratchFolder dir;
    // 41 strips: more than are compressed at a time on any machine here.
    const Image image = make_image(64, 1300, 4, 8, Content::noise, 0);
    std::uintmax_t size = 0;
    for (int threads : {1, 3, 0}) {
        SCOPED_TRACE(testing::Message() << "thread limit " << threads);
        PixelParallel::set_thread_limit(threads);
        const std::string path = dir / ("t" + std::to_string(threads) + ".tif");
        ASSERT_TRUE(LzwTiffEncoder::write(path, image.view, 0.0, 0.0, nullptr));
        ReadBack back;
        ASSERT_TRUE(read_back(path, 8, back));
        EXPECT_TRUE(back.pixels == packed(image));
        // The same strips, only compressed elsewhere.
        if (size != 0) {
            EXPECT_EQ(fs::file_size(path), size);
        }
        size = fs::file_size(path);
    }
    PixelParallel::set_thread_limit(0);
}

TEST(LzwTiff, RefusedImagesAndFailedOpensWriteNothing) {
    ScratchFolder dir;
    const Image image = make_image(8, 8, 4, 8, Content::ramp, 0);
    LzwTiffEncoder::Outcome outcome;
    EXPECT_FALSE(LzwTiffEncoder::write(dir / "missing/a.tif", image.view, 0.0, 0.0, &outcome));
    EXPECT_TRUE(outcome.io_failure);
    EXPECT_EQ(outcome.message, std::strerror(ENOENT));

    // Straight alpha is not what the file says its alpha is; an empty view
    // has nothing to write.
    const RasterBuffer straight(image.bytes.data(), 8, 8, 4, 8, 0, true);
    for (const RasterBuffer& view : {straight, RasterBuffer()}) {
        EXPECT_FALSE(LzwTiffEncoder::can_write(view));
        outcome = LzwTiffEncoder::Outcome();
        EXPECT_FALSE(LzwTiffEncoder::write(dir / "refused.tif", view, 0.0, 0.0, &outcome));
        EXPECT_FALSE(outcome.io_failure);
        EXPECT_FALSE(outcome.message.empty());
        EXPECT_FALSE(fs::exists(dir / "refused.tif"));
    }
}

// The image writers: found by class name, files named with their extension,
// pixels that read back, and failure types that say what went wrong.

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVPixmapWriter.h"
#include "platform/rasterkit/KRVPixmapWriterDescriptor.h"
#include "platform/rasterkit/TiffWriter.h"
#include "platform/rasterkit/tests/TestImages.h"

namespace fs = std::filesystem;

namespace {

// A pixmap of a varied pattern. With alpha, premultiplied samples and a mix
// of opaque, transparent and partly transparent pixels (when partial).
KRVPixmap pattern_pixmap(int w, int h, int spp, int bits, bool partial_alpha) {
    KRVPixmap p(w, h, spp, bits);
    int max = bits == 8 ? 255 : 65535;
    // Two or four samples mean that the last one is alpha.
    bool alpha = spp == 2 || spp == 4;
    int colours = alpha ? spp - 1 : spp;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int a = max;
            if (alpha) {
                // Alpha repeats every five pixels and shifts from row to row. Where k is 0 the
                // pixel is transparent, where k is 1 it is one third opaque if partial alpha is
                // wanted, and elsewhere it is opaque.
                int k = (x + 3 * y) % 5;
                a = k == 0 ? 0 : (k == 1 && partial_alpha ? max / 3 : max);
            }
            for (int c = 0; c < colours; ++c) {
                // The remainder keeps v between 0 and max. At x = 1, y = 0, c = 1 it is 37 + 101 =
                // 138 in 8 bits.
                int v = ((x * 37 + y * 11 + c * 101) * (bits == 8 ? 1 : 257)) % (max + 1);
                // Scaling by alpha keeps a colour from exceeding its alpha: 138 with alpha 85 is
                // stored as 138 * 85 / 255 = 46. The cast comes before the product because 65535 *
                // 65535 does not fit a 32-bit int.
                p.set_sample(x, y, c, static_cast<int>(static_cast<long>(v) * a / max));
            }
            if (alpha) {
                p.set_sample(x, y, spp - 1, a);
            }
        }
    }
    return p;
}

// Gives null for an unknown class name, so tests check the result before using it. The descriptor
// returns a raw pointer, which the unique_ptr takes over.
std::unique_ptr<KRVPixmapWriter> writer_for(const char* name, int variant) {
    const KRVPixmapWriterDescriptor* cd = KRVPixmapWriterDescriptor::find(name);
    if (cd == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<KRVPixmapWriter>(cd->new_writer(variant));
}

// Reads a file through OpenImageIO as stored (alpha left associated for
// TIFF; Targa's straight alpha is premultiplied by the reader).
bool read_back_writers(const std::string& path, int bits, OIIO::ImageSpec& spec,
                       std::vector<std::uint8_t>& bytes) {
    auto in = OIIO::ImageInput::open(path);
    if (!in) {
        return false;
    }
    spec = in->spec();
    // The buffer must have its full size before the read, because read_image writes straight into
    // it.
    bytes.resize(static_cast<std::size_t>(spec.width) * spec.height * spec.nchannels * (bits / 8));
    // OpenImageIO converts to the type asked for, so the bytes do not tell the depth in the file;
    // a test that cares looks at the spec.
    return in->read_image(0, 0, 0, spec.nchannels,
                          bits == 16 ? OIIO::TypeDesc::UINT16 : OIIO::TypeDesc::UINT8,
                          bytes.data());
}

void expect_same_pixels_writers(const KRVPixmap& p, const std::vector<std::uint8_t>& bytes) {
    // The pixmap is laid over the bytes without owning them, as the false says. The constructor
    // wants a writable pointer, hence the const_cast, but the samples are only read. The buffer
    // must match the size and depth of p.
    KRVPixmap back(p.inq_width(), p.inq_height(), p.inq_samples_per_pixel(),
                   p.inq_bits_per_sample(), const_cast<std::uint8_t*>(bytes.data()), false);
    for (int y = 0; y < p.inq_height(); ++y) {
        for (int x = 0; x < p.inq_width(); ++x) {
            for (int s = 0; s < p.inq_samples_per_pixel(); ++s) {
                // A failed ASSERT leaves this helper only; the calling test is marked as failed
                // but runs on.
                ASSERT_EQ(back.inq_sample(x, y, s), p.inq_sample(x, y, s))
                    << x << "," << y << " sample " << s;
            }
        }
    }
}

}  // namespace

TEST(Writers, EveryWriterIsFoundByClassNameWithItsExtension) {
    struct Row {
        const char* name;
        const char* ext;
    };
    for (Row r :
         {Row{"TiffWriter", "tif"}, Row{"TargaWriter", "tga"}, Row{"YUVWriter", "yuv"},
          Row{"YIQWriter", "yiq"}, Row{"PictWriter", "pct"}, Row{"CinesiteWriter", "cin"}}) {
        auto w = writer_for(r.name, 0);
        ASSERT_TRUE(w) << r.name;
        EXPECT_STREQ(w->class_name(), r.name);
        EXPECT_TRUE(w->is_kind_of("KRVPixmapWriter"));
        EXPECT_STREQ(w->inq_extension(), r.ext);
        EXPECT_EQ(w->inq_path_with_extension("out/0001").str(), std::string("out/0001.") + r.ext);
        // An extension already there is not doubled, whatever its case.
        std::string upper = std::string("a.") + r.ext;
        for (char& c : upper) {
            // toupper is undefined for negative values, which a plain char may hold, so the
            // character goes through unsigned char first.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        // A path such as "a.TIF" must come back unchanged, not as "a.TIF.tif".
        EXPECT_EQ(w->inq_path_with_extension(KRVString(upper)).str(), upper);
    }
    EXPECT_EQ(KRVPixmapWriterDescriptor::find("NoSuchWriter"), nullptr);
    // A registered class that is not a writer is not taken for one.
    EXPECT_EQ(KRVPixmapWriterDescriptor::find("KRVString"), nullptr);
}

TEST(Writers, TiffAndTargaReadBackWithEqualPixels) {
    ScratchFolder dir;
    struct Case {
        const char* writer;
        int variant, spp, bits;
        bool partial_alpha;
        const char* compression;
    };
    // A null compression marks the Targa cases, for which compression, stored depth and resolution
    // are not compared. These cases also have no partly transparent pixels, since turning straight
    // alpha back into premultiplied colour can round.
    const Case cases[] = {
        {"TiffWriter", 1, 4, 8, true, "lzw"},     {"TiffWriter", 0, 4, 8, true, "none"},
        {"TiffWriter", 1, 3, 8, false, "lzw"},    {"TiffWriter", 0, 4, 16, true, "none"},
        {"TiffWriter", 1, 3, 16, false, "lzw"},   {"TiffWriter", 0, 1, 8, false, "none"},
        {"TiffWriter", 1, 2, 16, true, "lzw"},    {"TargaWriter", 0, 4, 8, false, nullptr},
        {"TargaWriter", 0, 3, 8, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.writer << " " << c.variant << " spp " << c.spp << " bits " << c.bits);
        KRVPixmap p = pattern_pixmap(29, 17, c.spp, c.bits, c.partial_alpha);
        // The second number is the ratio of vertical to horizontal resolution: 120 * 1.5 gives the
        // 180 expected below.
        p.set_dpi(120.0, 1.5);
        auto w = writer_for(c.writer, c.variant);
        ASSERT_TRUE(w);
        // The path has no extension; the writer adds its own, so the file is looked up under that
        // name.
        ASSERT_TRUE(w->write_pixmap(dir / "frame", &p)) << w->inq_error_msg().str();
        EXPECT_EQ(w->inq_failure_type(), 0);
        std::string path = dir / (std::string("frame.") + w->inq_extension());
        OIIO::ImageSpec spec;
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(read_back_writers(path, c.bits, spec, bytes));
        // Size and sample count are checked first because the pixel comparison reads the bytes by
        // the layout of p.
        ASSERT_EQ(spec.width, 29);
        ASSERT_EQ(spec.height, 17);
        ASSERT_EQ(spec.nchannels, c.spp);
        expect_same_pixels_writers(p, bytes);
        if (c.compression != nullptr) {
            EXPECT_EQ(spec.get_string_attribute("compression"), c.compression);
            // Checked on the spec because the reader would have converted another depth without
            // notice.
            EXPECT_EQ(spec.format.size() * 8, static_cast<std::size_t>(c.bits));
            EXPECT_NEAR(spec.get_float_attribute("XResolution"), 120.0, 1e-3);
            EXPECT_NEAR(spec.get_float_attribute("YResolution"), 180.0, 1e-3);
        }
        // Several cases share the same file name, so the file is removed to keep a later case from
        // reading an earlier result.
        fs::remove(path);
    }
}

TEST(Writers, OwnFormatsWriteFilesOfTheDocumentedSize) {
    ScratchFolder dir;
    KRVPixmap p = pattern_pixmap(40, 30, 4, 16, false);
    struct Case {
        const char* writer;
        int variant;
        std::uintmax_t size;
    };
    // The video frames have a fixed size whatever the image: 829440 or 699840 bytes. The
    // CinesiteWriter file follows the image, 2048 + 40 * 30 * 4 = 6848 bytes.
    for (Case c : {Case{"YUVWriter", 0, 720u * 576 * 2}, Case{"YUVWriter", 1, 720u * 486 * 2},
                   Case{"YIQWriter", 0, 720u * 576 * 2}, Case{"YIQWriter", 1, 720u * 486 * 2},
                   Case{"CinesiteWriter", 5, 2048u + 40 * 30 * 4}}) {
        SCOPED_TRACE(testing::Message() << c.writer << " " << c.variant);
        auto w = writer_for(c.writer, c.variant);
        ASSERT_TRUE(w->write_pixmap(dir / "f", &p)) << w->inq_error_msg().str();
        EXPECT_EQ(fs::file_size(dir / (std::string("f.") + w->inq_extension())), c.size);
    }
    // No size is expected of this format; the file is decoded instead and must give back the
    // image's width and height.
    auto pict = writer_for("PictWriter", 0);
    ASSERT_TRUE(pict->write_pixmap(dir / "f", &p));
    DecodedRGB back;
    ASSERT_TRUE(decode_pict(read_file_bytes(dir / "f.pct"), back));
    EXPECT_EQ(back.width, 40);
    EXPECT_EQ(back.height, 30);
}

TEST(Writers, FailuresGiveTheirTypeAndLeaveNoFile) {
    ScratchFolder dir;
    KRVPixmap p = pattern_pixmap(8, 8, 4, 8, false);
    // A pixmap made without a size must be refused in the same way as a null pointer.
    KRVPixmap empty;
    // One row of 4095 pixels: little data, but too wide for the PictWriter.
    KRVPixmap too_wide(4095, 1, 1, 8);
    struct Case {
        const char* writer;
        int variant;
        std::string path;
        KRVPixmap* pixmap;
        int failure;
    };
    // Which variants are known depends on the writer: 5 is accepted for CinesiteWriter above but 8
    // is not, while YUVWriter and TiffWriter take 0 and 1 and refuse 2.
    const Case cases[] = {
        {"TiffWriter", 0, dir / "missing/f", &p, KRVPixmapWriter::k_cannot_create},
        {"CinesiteWriter", 8, dir / "f", &p, KRVPixmapWriter::k_unknown_variant},
        {"YUVWriter", 2, dir / "f", &p, KRVPixmapWriter::k_unknown_variant},
        {"TiffWriter", 2, dir / "f", &p, KRVPixmapWriter::k_unknown_variant},
        {"TargaWriter", 0, dir / "f", nullptr, KRVPixmapWriter::k_no_image},
        {"PictWriter", 0, dir / "f", &empty, KRVPixmapWriter::k_no_image},
        {"PictWriter", 0, dir / "f", &too_wide, KRVPixmapWriter::k_too_large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.writer << " " << c.variant << " " << c.path);
        auto w = writer_for(c.writer, c.variant);
        // An unknown variant does not stop the writer from being made; it is reported only when
        // writing.
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->write_pixmap(c.path, c.pixmap));
        EXPECT_EQ(w->inq_failure_type(), c.failure);
        EXPECT_FALSE(w->inq_error_msg().is_null());
    }
    // Checked after all the cases, so a file or temporary left by one of them fails the test.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(Writers, AFailedRenameKeepsTheOldFileAndReportsType3) {
    ScratchFolder dir;
    // A folder with something in it stands where the file should go, so the finished file cannot
    // be renamed onto it.
    fs::create_directories(fs::path(dir.path()) / "f.tif" / "inside");
    KRVPixmap p = pattern_pixmap(8, 8, 3, 8, false);
    auto w = writer_for("TiffWriter", 1);
    EXPECT_FALSE(w->write_pixmap(dir / "f", &p));
    EXPECT_EQ(w->inq_failure_type(), KRVPixmapWriter::k_cannot_rename);
    EXPECT_TRUE(fs::is_directory(fs::path(dir.path()) / "f.tif" / "inside"));
    // Only the folder "f.tif" may remain: a second entry would be a temporary file left behind by
    // the failed rename.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Writers, WriteTiffFileHonoursCompressionCodesAndTheResolutionFlag) {
    ScratchFolder dir;
    KRVPixmap p = pattern_pixmap(16, 12, 3, 8, false);
    p.set_dpi(300.0, 1.0);
    struct Case {
        int code;
        bool with_resolution;
        const char* compression;
    };
    // Codes 0, 1 and 3 stand for no compression, LZW and JPEG. The middle case also turns the
    // resolution off.
    for (Case c : {Case{0, true, "none"}, Case{1, false, "lzw"}, Case{3, true, "jpeg"}}) {
        SCOPED_TRACE(c.code);
        std::string path = dir / ("w" + std::to_string(c.code) + ".tiff");
        ASSERT_TRUE(write_tiff_file(p, path, c.code, 80.0f, c.with_resolution));
        OIIO::ImageSpec spec;
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(read_back_writers(path, 8, spec, bytes));
        EXPECT_EQ(spec.get_string_attribute("compression"), c.compression);
        EXPECT_EQ(spec.width, 16);
        if (c.with_resolution) {
            EXPECT_NEAR(spec.get_float_attribute("XResolution"), 300.0, 1e-3);
        } else {
            // Without the flag the attribute must be missing altogether, not present with a
            // default value.
            EXPECT_EQ(spec.find_attribute("XResolution"), nullptr);
        }
        // JPEG changes the samples, so equal pixels are expected only from the other two codes.
        if (c.code != 3) {
            expect_same_pixels_writers(p, bytes);
        }
    }
    std::string message;
    // Code 2 is refused with a message, and no file may appear under the given name.
    EXPECT_FALSE(TiffWriter::write_tiff_file(p, dir / "bad.tiff", 2, 0.0f, false, &message));
    EXPECT_FALSE(message.empty());
    EXPECT_FALSE(fs::exists(dir / "bad.tiff"));
    // TIFF's JPEG holds neither 16 bits nor alpha: LZW keeps the pixels.
    KRVPixmap deep = pattern_pixmap(16, 12, 4, 16, true);
    // JPEG is asked for with code 3, but the call succeeds with LZW, so the 16-bit samples and the
    // partial alpha must come back exactly.
    ASSERT_TRUE(write_tiff_file(deep, dir / "deep.tiff", 3, 50.0f, false));
    OIIO::ImageSpec spec;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(read_back_writers(dir / "deep.tiff", 16, spec, bytes));
    EXPECT_EQ(spec.get_string_attribute("compression"), "lzw");
    expect_same_pixels_writers(deep, bytes);
}

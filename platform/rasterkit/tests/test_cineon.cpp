// Cineon files we write are read back by OpenImageIO's Cineon reader.

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rasterkit/CineonEncoder.h"
#include "platform/rasterkit/tests/TestImages.h"

namespace {

// Half a code step of the log curve at value v, plus the input's own
// quantisation: how far a decoded value may stray from what was written.
double log_tolerance(double v, int bits) {
    // The curve spends 300 codes on each factor of ten, so the 590 codes between 95 and 685 put
    // black at 10^(-590/300), about 0.0108. The curve subtracts this offset so that code 95
    // decodes to 0.
    const double offset = std::pow(10.0, -590.0 / 300.0);
    // Width of one code step at v, from the derivative of the decoding curve: about 0.0078 at v =
    // 1 but only 0.00008 at v = 0. A single fixed tolerance would be too loose in the shadows or
    // too tight in the highlights.
    double slope = std::log(10.0) / 300.0 * (v * (1.0 - offset) + offset) / (1.0 - offset);
    return 0.5 * slope + 0.5 / ((1 << bits) - 1) + 1e-9;
}

// Each byte is widened before its shift, because 0x80 or more shifted by 24 does not fit a signed
// 32-bit int. The range is not checked: at + 3 must lie inside b.
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

}  // namespace

TEST(Cineon, VariantsGiveTheFilmFormatSizes) {
    struct Row {
        int variant, width, height;
    };
    const Row rows[] = {{0, 3656, 2664}, {1, 1828, 1332}, {2, 3656, 3112}, {3, 1828, 1556},
                        {4, 4096, 3112}, {5, 2048, 1556}, {6, 4096, 6144}, {7, 2048, 3072}};
    for (const Row& r : rows) {
        int w = 0, h = 0;
        std::string name;
        ASSERT_TRUE(CineonEncoder::inq_variant(r.variant, w, h, name)) << r.variant;
        EXPECT_EQ(w, r.width) << r.variant;
        EXPECT_EQ(h, r.height) << r.variant;
    }
    int w, h;
    std::string name;
    // 8 and -1 lie just outside the valid range of 0 to 7.
    EXPECT_FALSE(CineonEncoder::inq_variant(8, w, h, name));
    EXPECT_FALSE(CineonEncoder::inq_variant(-1, w, h, name));
}

TEST(Cineon, CodeCurvePutsBlackAt95AndWhiteAt685) {
    EXPECT_EQ(CineonEncoder::code_for_value(0.0), 95);
    EXPECT_EQ(CineonEncoder::code_for_value(1.0), 685);
    EXPECT_NEAR(CineonEncoder::value_for_code(95), 0.0, 1e-12);
    EXPECT_NEAR(CineonEncoder::value_for_code(685), 1.0, 1e-12);
    // Adding 0.01 repeatedly is inexact, so the loop may miss 1.0 itself; both end points are
    // checked above.
    for (double v = 0; v <= 1.0; v += 0.01) {
        EXPECT_NEAR(CineonEncoder::value_for_code(CineonEncoder::code_for_value(v)), v,
                    log_tolerance(v, 16));
    }
}

TEST(Cineon, FileLayoutMatchesTheDocumentedHeader) {
    TestPixels px = TestPixels::gradient(7, 5, 3, 8);
    std::vector<std::uint8_t> bytes;
    std::string msg;
    ASSERT_TRUE(CineonEncoder::encode(px.view(), 3, bytes, msg)) << msg;
    // A pixel takes one 32-bit word, so rows of 7 need no padding: 2048 + 35 * 4 = 2188 bytes. A
    // wrong size must end the test here, since the checks below index past byte 1036.
    ASSERT_EQ(bytes.size(), 2048u + 7 * 5 * 4);
    EXPECT_EQ(be32(bytes, 0), 0x802A5FD7u);
    EXPECT_EQ(be32(bytes, 4), 2048u);
    EXPECT_EQ(be32(bytes, 20), bytes.size());
    EXPECT_EQ(bytes[193], 3);             // channels
    EXPECT_EQ(bytes[196 + 2], 10);        // bits of channel 0
    EXPECT_EQ(be32(bytes, 196 + 4), 7u);  // pixels per line
    EXPECT_EQ(be32(bytes, 196 + 8), 5u);  // lines
    EXPECT_EQ(bytes[681], 5);             // packing
    // This is the name of variant 3, whose listed size is 1828 x 1556, yet the image stays 7 x 5:
    // the variant labels the file and does not resize the pixels.
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[1036]), "Cinemascope half");
}

TEST(Cineon, RefusesUnknownVariantsAndInvalidBuffers) {
    TestPixels px = TestPixels::gradient(4, 4, 3, 8);
    std::vector<std::uint8_t> bytes;
    std::string msg;
    EXPECT_FALSE(CineonEncoder::encode(px.view(), 8, bytes, msg));
    EXPECT_FALSE(msg.empty());
    // Variant 0 is valid, so this refusal comes from the default-constructed buffer.
    EXPECT_FALSE(CineonEncoder::encode(RasterBuffer(), 0, bytes, msg));
}

TEST(Cineon, ReadsBackThroughOpenImageIOWithinTheLogTolerance) {
    ScratchFolder dir;
    struct Case {
        int spp, bits;
    };
    for (Case c : {Case{3, 8}, Case{4, 16}, Case{1, 8}, Case{2, 16}}) {
        SCOPED_TRACE(testing::Message() << c.spp << " samples, " << c.bits << " bits");
        const int w = 37, h = 23;
        TestPixels px = TestPixels::gradient(w, h, c.spp, c.bits);
        std::vector<std::uint8_t> bytes;
        std::string msg;
        ASSERT_TRUE(CineonEncoder::encode(px.view(), 0, bytes, msg)) << msg;
        std::string path = dir / "frame.cin";
        write_file_bytes(path, bytes);

        auto in = OIIO::ImageInput::open(path);
        ASSERT_TRUE(in) << OIIO::geterror();
        EXPECT_EQ(std::string(in->format_name()), "cineon");
        const OIIO::ImageSpec& spec = in->spec();
        ASSERT_EQ(spec.width, w);
        ASSERT_EQ(spec.height, h);
        // One and two samples are written as grey repeated in three channels, and a fourth sample
        // is dropped, so the file has three channels in each case.
        ASSERT_EQ(spec.nchannels, 3);
        std::vector<std::uint16_t> got(static_cast<std::size_t>(w) * h * 3);
        ASSERT_TRUE(in->read_image(0, 0, 0, 3, OIIO::TypeDesc::UINT16, got.data()));
        double max = c.bits == 8 ? 255.0 : 65535.0;
        bool grey = c.spp <= 2;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int ch = 0; ch < 3; ++ch) {
                    double v = px.get(x, y, grey ? 0 : ch) / max;
                    // The reader hands back the 10-bit codes scaled to 16 bits.
                    int code = static_cast<int>(std::lround(
                        got[(static_cast<std::size_t>(y) * w + x) * 3 + ch] * 1023.0 / 65535.0));
                    // One code is about 64 units of the 16-bit range, so rounding recovers it
                    // exactly: code 685 is read as 43882, and 43882 * 1023 / 65535 = 684.997 gives
                    // 685 again.
                    ASSERT_NEAR(CineonEncoder::value_for_code(code), v, log_tolerance(v, c.bits))
                        << x << "," << y << " channel " << ch;
                }
            }
        }
    }
}

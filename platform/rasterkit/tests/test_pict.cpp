// PICT files: our own reader gets back the exact 8-bit pixels.

#include <gtest/gtest.h>

#include "platform/rasterkit/PictEncoder.h"
#include "platform/rasterkit/tests/TestImages.h"

// The 140 sevens exceed the 128 bytes one run flag can give, and the 160 values after them differ
// from neighbour to neighbour, so both stretches must be split over several flags. The decoder is
// written out here so that the packer is checked against the format itself.
TEST(Pict, PackBitsRoundTripsRunsAndLiterals) {
    std::vector<std::uint8_t> data;
    for (int i = 0; i < 300; ++i) {
        data.push_back(static_cast<std::uint8_t>(i < 140 ? 7 : (i * 37) % 251));
    }
    data.insert(data.end(), {1, 1, 2, 2, 2, 3});
    std::vector<std::uint8_t> packed;
    PictEncoder::pack_bits(data.data(), data.size(), packed);
    std::vector<std::uint8_t> back;
    for (std::size_t i = 0; i < packed.size();) {
        unsigned flag = packed[i++];
        // A flag below 128 announces flag + 1 bytes to copy as they are: 4 is followed by 5.
        if (flag < 128) {
            back.insert(back.end(), packed.begin() + i, packed.begin() + i + flag + 1);
            i += flag + 1;
        } else {
            // Other flags repeat the next byte 257 - flag times: 249 gives 8 copies, 129 gives
            // 128.
            back.insert(back.end(), 257 - flag, packed[i++]);
        }
    }
    EXPECT_EQ(back, data);
    EXPECT_LT(packed.size(), data.size());
}

TEST(Pict, DecodesBackToTheSamePixels) {
    struct Case {
        int w, h, spp, bits;
    };
    // Widths around the points where rows change form: unpacked below 2
    // pixels, one-byte counts up to 62 pixels, two-byte counts above.
    for (Case c : {Case{1, 3, 3, 8}, Case{2, 2, 4, 8}, Case{62, 9, 3, 8}, Case{63, 9, 3, 8},
                   Case{300, 17, 4, 16}, Case{5, 4, 1, 8}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " spp " << c.spp);
        TestPixels px = TestPixels::gradient(c.w, c.h, c.spp, c.bits);
        std::vector<std::uint8_t> bytes;
        std::string msg;
        ASSERT_TRUE(PictEncoder::encode(px.view(), bytes, msg)) << msg;
        EXPECT_EQ(bytes.size() % 2, 0u);
        // The big-endian word after the 512-byte header holds the low 16 bits of the size of all
        // that follows the header, the word included.
        EXPECT_EQ(static_cast<std::size_t>((bytes[512] << 8) | bytes[513]),
                  (bytes.size() - 512) & 0xFFFF);
        DecodedRGB back;
        ASSERT_TRUE(decode_pict(bytes, back));
        ASSERT_EQ(back.width, c.w);
        ASSERT_EQ(back.height, c.h);
        double max = c.bits == 8 ? 255.0 : 65535.0;
        bool grey = c.spp <= 2;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                for (int ch = 0; ch < 3; ++ch) {
                    // Half an 8-bit step is the most that rounding may cost, for 16-bit sources
                    // too. Grey sources are compared through sample 0 in all three channels.
                    ASSERT_NEAR(back.at(x, y, ch), px.get(x, y, grey ? 0 : ch) / max, 0.5 / 255)
                        << x << "," << y;
                }
            }
        }
    }
}

// The limit lies exactly between widths 4094 and 4095.
TEST(Pict, RefusesImagesBeyondTheFormatsCoordinates) {
    TestPixels wide(4095, 1, 3, 8);
    std::vector<std::uint8_t> bytes;
    std::string msg;
    EXPECT_FALSE(PictEncoder::encode(wide.view(), bytes, msg));
    EXPECT_FALSE(msg.empty());
    TestPixels ok(4094, 1, 3, 8);
    EXPECT_TRUE(PictEncoder::encode(ok.view(), bytes, msg));
}

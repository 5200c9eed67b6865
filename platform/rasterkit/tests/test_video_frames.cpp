// YUV and YIQ frames: the documented sizes, and values that decode back.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/rasterkit/VideoFrameEncoder.h"
#include "platform/rasterkit/tests/TestImages.h"

namespace {

// A 720-wide image whose rows are constant, so neither the flicker filter
// nor the chroma pairing changes it except at colour changes between rows.
TestPixels striped_frame(int lines, int spp, int bits) {
    // The colours depend on x alone, so all lines are equal and a filter across lines has nothing
    // to change.
    TestPixels p(720, lines, spp, bits);
    unsigned max = bits == 8 ? 255 : 65535;
    for (int y = 0; y < lines; ++y) {
        for (int x = 0; x < 720; ++x) {
            // Pairs of equal pixels, so chroma averaging changes nothing.
            int k = x / 2;
            // The three channels repeat after 7, 5 and 3 pairs, which gives many colour mixes from
            // 0 to full scale. At x = 6, k is 3 and the values are 0.5, 0.75 and 0, stored in 8
            // bits as 128, 191 and 0.
            double v[3] = {(k % 7) / 6.0, (k % 5) / 4.0, (k % 3) / 2.0};
            for (int c = 0; c < std::min(spp, 3); ++c) {
                p.set(x, y, c, static_cast<unsigned>(v[c] * max + 0.5));
            }
            if (spp == 4) {
                p.set(x, y, 3, max);
            }
        }
    }
    return p;
}

}  // namespace

TEST(VideoFrames, SizesFollowTheDocumentedLayout) {
    // The source is far smaller than a frame, so the sizes below depend on the variant alone.
    TestPixels px = TestPixels::gradient(40, 30, 3, 8);
    struct Case {
        VideoFrameEncoder::Kind kind;
        int variant;
        std::size_t bytes;
    };
    // Two bytes per pixel: 720 * 576 * 2 = 829440 for variant 0 and 720 * 486 * 2 = 699840 for
    // variant 1.
    for (Case c : {Case{VideoFrameEncoder::k_yuv, 0, 720u * 576 * 2},
                   Case{VideoFrameEncoder::k_yuv, 1, 720u * 486 * 2},
                   Case{VideoFrameEncoder::k_yiq, 0, 720u * 576 * 2},
                   Case{VideoFrameEncoder::k_yiq, 1, 720u * 486 * 2}}) {
        std::vector<std::uint8_t> out;
        std::string msg;
        ASSERT_TRUE(VideoFrameEncoder::encode(c.kind, px.view(), c.variant, out, msg)) << msg;
        EXPECT_EQ(out.size(), c.bytes);
    }
    std::vector<std::uint8_t> out;
    std::string msg;
    // Only variants 0 and 1 exist; 2 must fail with a message.
    EXPECT_FALSE(VideoFrameEncoder::encode(VideoFrameEncoder::k_yuv, px.view(), 2, out, msg));
    EXPECT_FALSE(msg.empty());
}

TEST(VideoFrames, DecodeBackWithinTheDocumentedTolerance) {
    // The documented tolerance: 0.025 of full scale per channel, the
    // rounding of luma and both chroma codes added up in the way back to RGB.
    for (bool yiq : {false, true}) {
        for (int variant : {0, 1}) {
            for (int bits : {8, 16}) {
                SCOPED_TRACE(testing::Message()
                             << (yiq ? "YIQ " : "YUV ") << variant << " " << bits << " bits");
                // The image gets the exact line count of the variant, so no scaling blurs the
                // values compared below.
                int lines = VideoFrameEncoder::lines_for_variant(variant);
                TestPixels px = striped_frame(lines, 4, bits);
                std::vector<std::uint8_t> out;
                std::string msg;
                auto kind = yiq ? VideoFrameEncoder::k_yiq : VideoFrameEncoder::k_yuv;
                ASSERT_TRUE(VideoFrameEncoder::encode(kind, px.view(), variant, out, msg));
                DecodedRGB back;
                ASSERT_TRUE(decode_video_frame(out, lines, yiq, back));
                double max = bits == 8 ? 255.0 : 65535.0;
                double tol = 0.025;
                // Lines are equal, so a sample of them is enough. The step is odd and therefore
                // reaches both even and odd lines.
                for (int y = 0; y < lines; y += 7) {
                    for (int x = 0; x < 720; ++x) {
                        for (int c = 0; c < 3; ++c) {
                            // Decoded values run from 0 to 1, so the stored sample is divided by
                            // its full scale first.
                            ASSERT_NEAR(back.at(x, y, c), px.get(x, y, c) / max, tol)
                                << x << "," << y << " channel " << c;
                        }
                    }
                }
            }
        }
    }
}

TEST(VideoFrames, FlickerFilterSpreadsAThinLineOverItsNeighbours) {
    TestPixels px(720, 576, 1, 8);
    for (int x = 0; x < 720; ++x) {
        px.set(x, 100, 0, 255);
    }
    std::vector<float> frame = VideoFrameEncoder::prepare_frame(px.view(), 576);
    // The frame holds three floats per pixel in rows of 720; this picks the first channel in
    // column 360.
    auto at = [&](int y) { return frame[(static_cast<std::size_t>(y) * 720 + 360) * 3]; };
    // The weights are 1/4, 1/2 and 1/4. They add up to 1, so the line's brightness is spread and
    // not lost, and lines two away get nothing.
    EXPECT_FLOAT_EQ(at(99), 0.25f);
    EXPECT_FLOAT_EQ(at(100), 0.5f);
    EXPECT_FLOAT_EQ(at(101), 0.25f);
    EXPECT_FLOAT_EQ(at(98), 0.0f);
    EXPECT_FLOAT_EQ(at(102), 0.0f);
}

TEST(VideoFrames, SmallerImagesAreScaledToFillTheFrame) {
    // Left half red, right half blue, 40 x 30: the frame shows the same split.
    TestPixels px(40, 30, 3, 8);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            px.set(x, y, x < 20 ? 0 : 2, 255);
        }
    }
    std::vector<std::uint8_t> out;
    std::string msg;
    ASSERT_TRUE(VideoFrameEncoder::encode(VideoFrameEncoder::k_yuv, px.view(), 0, out, msg));
    DecodedRGB back;
    ASSERT_TRUE(decode_video_frame(out, 576, false, back));
    // The split lands at column 360, since 40 pixels stretch to 720. Columns 100 and 620 come from
    // source columns near 5 and 34, well away from the blended edge.
    EXPECT_NEAR(back.at(100, 300, 0), 1.0, 0.03);
    EXPECT_NEAR(back.at(100, 300, 2), 0.0, 0.03);
    EXPECT_NEAR(back.at(620, 300, 0), 0.0, 0.03);
    EXPECT_NEAR(back.at(620, 300, 2), 1.0, 0.03);
    // The first and last lines must be blue too, which shows that the picture fills the height
    // without a border.
    EXPECT_NEAR(back.at(620, 0, 2), 1.0, 0.03);
    EXPECT_NEAR(back.at(620, 575, 2), 1.0, 0.03);
}

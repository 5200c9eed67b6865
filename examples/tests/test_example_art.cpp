// The example drawings: sizes, transparency of the ball level, the bounce,
// and writing them as files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "examples/ExampleArt.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "tests/fixtures/ScratchFolder.h"

TEST(ExampleArt, BackgroundIsOpaqueAndBallIsInkedOnTransparency) {
    auto bg = ExampleArt::make_background(320, 240);
    EXPECT_EQ(bg->inq_width(), 320);
    EXPECT_EQ(bg->inq_pixel_type(), kPixTypeRGB8);
    // Sky above, grass below.
    EXPECT_GT(bg->get_pixel(10, 5).inq_blue(), bg->get_pixel(10, 235).inq_blue());
    // Frame 10 falls between the landings at frames 1 and 25, so the ball is in the air.
    auto ball = ExampleArt::make_ball(10, 100);
    EXPECT_EQ(ball->inq_pixel_type(), kPixTypeRGBA8);
    EXPECT_EQ(ball->get_pixel(0, 0).inq_alpha(), 0.0);
    EXPECT_EQ(ball->get_pixel(50, 50).inq_alpha(), 1.0);
    // Red above half tells the ball's fill from a dark ink line, which would also be fully opaque.
    EXPECT_GT(ball->get_pixel(50, 50).inq_red(), 0.5);
    // The same frame twice gives the same pixels.
    auto again = ExampleArt::make_ball(10, 100);
    // RGBA8 takes four bytes a pixel, so this compares 100 * 100 * 4 = 40000 bytes as one block,
    // with no padding between rows.
    EXPECT_EQ(std::memcmp(ball->inq_data_RO(), again->inq_data_RO(), 100 * 100 * 4), 0);
}

TEST(ExampleArt, TheBallLandsSquashedAndMovesAcross) {
    // Landings are 24 frames apart, at 1 and 25; frame 13, 12 frames after the first, is the top
    // of the bounce.
    EXPECT_LT(ExampleArt::ball_squash(1), 1.0);
    EXPECT_LT(ExampleArt::ball_squash(25), 1.0);
    EXPECT_EQ(ExampleArt::ball_squash(13), 1.0);
    // Here y grows upwards, so the landing has the smaller value.
    EXPECT_LT(ExampleArt::ball_position(1).y, ExampleArt::ball_position(13).y);
    EXPECT_LT(ExampleArt::ball_position(1).x, ExampleArt::ball_position(48).x);
}

TEST(ExampleArt, DrawingsAreWrittenAsReadableTiffs) {
    ScratchFolder folder;
    std::string dir = folder.path();
    // With an empty path the drawings would be written to the root folder.
    ASSERT_FALSE(dir.empty());
    std::string error;
    ASSERT_TRUE(ExampleArt::write_drawings(dir, 160, 120, 40, &error)) << error;
    ImageFileInfo info;
    std::string message;
    ASSERT_TRUE(
        ImageFileAccess::open_image(dir + "/" + ExampleArt::k_background_file, info, message))
        << message;
    EXPECT_EQ(info.width, 160);
    // The last frame's file shows that the numbering runs through to k_frames.
    ASSERT_TRUE(ImageFileAccess::open_image(dir + "/" + ExampleArt::ball_file(48), info, message))
        << message;
    EXPECT_EQ(info.samples_per_pixel, 4);
    std::filesystem::remove_all(dir);
}

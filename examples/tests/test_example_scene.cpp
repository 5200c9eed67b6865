// The example scene: made by code, loaded back and rendered by corvane's
// renderer, it shows the ball over the painting and the card round it as
// the camera pulls back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compositor/null/NodeLibrary.h"
#include "examples/ExampleArt.h"
#include "examples/ExampleScene.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "render/CommandOutput.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

std::vector<unsigned> pixel(const std::string& path, int x, int y) {
    ImageFileAccess::invalidate(path);
    ImageFileInfo info;
    std::string message;
    EXPECT_TRUE(ImageFileAccess::open_image(path, info, message)) << message;
    std::vector<unsigned char> px(3);
    EXPECT_TRUE(
        ImageFileAccess::read_pixels(path, 0, x, y, x + 1, y + 1, 3, 8, px.data(), 3, message))
        << message;
    return {px[0], px[1], px[2]};
}

}  // namespace

TEST(ExampleScene, RendersTheBallOverThePaintingThroughTheMovingCamera) {
    NodeLibrary::register_families();
    ScratchFolder folder;
    std::string dir = folder.path();
    ASSERT_FALSE(dir.empty());
    std::string error;
    ASSERT_TRUE(ExampleScene::make(dir, 256, 194, &error)) << error;

    CommandOutput output;
    KRVTextOStream text;
    output.set_console(&text);
    std::vector<std::string> args = {"corvane", "image", "-width",     "256",
                                     "-tiffu",  "-o",    dir + "/out", dir + "/ball.scene"};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    ASSERT_EQ(output.use_command_line_args(static_cast<int>(argv.size()), argv.data()), 0);
    ASSERT_EQ(output.perform_output(), 0) << text.inq_text();
    EXPECT_NE(text.inq_text().find("Outputting from frame 1 to frame 48\n"), std::string::npos);
    int frames = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/out")) {
        (void)entry;
        ++frames;
    }
    EXPECT_EQ(frames, ExampleArt::k_frames);

    // Frame 13: the ball at the top of its first bounce, red, over the sky.
    const std::string f13 = dir + "/out/0013.tif";
    const std::vector<unsigned> sky = pixel(f13, 128, 4);
    EXPECT_GT(sky[2], sky[0]);
    bool red = false;
    for (int x = 0; x < 256 && !red; x += 2) {
        for (int y = 0; y < 120 && !red; y += 2) {
            const std::vector<unsigned> p = pixel(f13, x, y);
            red = p[0] > 180 && p[1] < 90 && p[2] < 90;
        }
    }
    EXPECT_TRUE(red);
    // Frame 48: the camera has pulled back past the painting's edge, where
    // the deep blue card shows.
    const std::vector<unsigned> edge = pixel(dir + "/out/0048.tif", 1, 97);
    EXPECT_LT(edge[0], 40u);
    EXPECT_LT(edge[2], 100u);
    EXPECT_GT(edge[2], edge[0]);
    std::filesystem::remove_all(dir);
}

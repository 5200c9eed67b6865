// Reading ahead the images of a frame: the images of the raster nodes that
// feed the output are read, each file once, at the render's sample depth;
// images larger than the frame, nodes that feed nothing and files that
// cannot be read are left alone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "compositor/null/NodeLibrary.h"
#include "platform/rasterkit/BitmapProvider.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVPixmapWriter.h"
#include "platform/rasterkit/KRVPixmapWriterDescriptor.h"
#include "platform/rasterkit/MipMap.h"
#include "render/RenderScene.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/SceneGraphs.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

using scene_graphs::add_camera_to_output;
using scene_graphs::add_raster_image;
using scene_graphs::connect;

bool write_image(const std::string& path, int width, int height) {
    KRVPixmap pixmap(width, height, kPixTypeRGBA8);
    pixmap.set_colour(KRVColour(0.2, 0.4, 0.6, 1.0));
    std::unique_ptr<KRVPixmapWriter> writer(
        KRVPixmapWriterDescriptor::find("TiffWriter")->new_writer(1));
    return writer->write_pixmap(KRVString(path), &pixmap);
}

// Whether the pixels of node's image for frame 1 are held by the provider
// of bits per sample.
bool held(const CNodeRasterImage* node, int bits) {
    BitmapProvider* provider = bits == 16 ? inq_bitmap_provider_16() : inq_bitmap_provider_8();
    const int id = node->inq_mipmap_id(1, bits);
    MipMap* mipmap = provider->lock(id);
    if (mipmap == nullptr) {
        return false;
    }
    const bool pixels = mipmap->inq_memory_bytes() > 0;
    provider->unlock(id);
    return pixels;
}

}  // namespace

// Before the first frame all at once, or on the renderer's own threads
// while earlier frames render: the same images either way.
TEST(PreloadImages, ReadsTheFramesOwnImagesOnceAtTheRenderDepth) {
    NodeLibrary::register_families();
    for (int bits : {8, 16}) {
        for (bool ahead : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << " bits" << (ahead ? ", read ahead" : ""));
            ScratchFolder dir;
            // The frame is 80 x 60.
            ASSERT_TRUE(write_image(dir / "small.tif", 64, 48));
            ASSERT_TRUE(write_image(dir / "frame.tif", 80, 60));
            ASSERT_TRUE(write_image(dir / "large.tif", 200, 150));
            ASSERT_TRUE(write_image(dir / "aside.tif", 64, 48));
            std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
            CNodeGraph* graph = scene->inq_graph();
            auto* camera = add_camera_to_output(graph);
            auto image = [&](const std::string& name, bool feeds) {
                CNodeRasterImage* node = add_raster_image(graph, dir / name);
                if (feeds) {
                    connect(graph, node, camera);
                }
                return node;
            };
            CNodeRasterImage* small = image("small.tif", true);
            CNodeRasterImage* small_again = image("small.tif", true);
            CNodeRasterImage* frame = image("frame.tif", true);
            CNodeRasterImage* large = image("large.tif", true);
            CNodeRasterImage* aside = image("aside.tif", false);
            image("missing.tif", true);

            RenderScene renderer(scene.get(), 80, 60, 1.0, 0, 0, bits, 0);
            if (ahead) {
                renderer.read_ahead(1);
                renderer.wait_for_reads_ahead();
            } else {
                EXPECT_EQ(renderer.preload_images(1), 2);
            }
            EXPECT_TRUE(held(small, bits));
            EXPECT_TRUE(held(small_again, bits));
            EXPECT_TRUE(held(frame, bits));
            EXPECT_FALSE(held(large, bits));
            EXPECT_FALSE(held(aside, bits));
            // The other depth is another store, read only when rendered at it.
            EXPECT_FALSE(held(frame, bits == 8 ? 16 : 8));

            // The frame still renders, and tells of the file it could not read.
            renderer.set_camera_view();
            std::unique_ptr<KRVPixmap> pixmap(renderer.render_frame(1, nullptr));
            ASSERT_TRUE(pixmap);
            EXPECT_FALSE(renderer.inq_frame_errors().empty());
        }
    }
}

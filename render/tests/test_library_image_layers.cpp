// A layer whose file the image library reads (PNG) against the same pixels
// in a TIFF, which the program reads itself. Once read, the two are held and
// drawn alike: the same placement, pixel type and held bytes, and a move by
// whole pixels lays the PNG's pixels down as they are, as it does the
// TIFF's, instead of resampling them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "compositor/affine/CNodeTranslate.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "compositor/null/NodeLibrary.h"
#include "coversheet/CoverSheet.h"
#include "platform/rasterkit/BitmapProvider.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/MipMap.h"
#include "render/RenderScene.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/SceneGraphs.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"

namespace {

// A width whose picture spans the camera's 720 field units at 64/3 dots per
// inch: a resolution a PNG can only hold to the nearest pixel per metre.
constexpr int kWidth = 256;
constexpr int kHeight = 194;
constexpr int kFrames = 3;

using scene_graphs::add_camera_to_output;
using scene_graphs::add_node;
using scene_graphs::add_raster_image;
using scene_graphs::connect;
using scene_graphs::set_key;

// Sharp-edged, premultiplied pixels, opaque and translucent: resampling them
// by any fraction of a pixel changes them by far more than one step.
KRVPixmap layer_pixels() {
    KRVPixmap p(kWidth, kHeight, kPixTypeRGBA8);
    for (int y = 0; y < kHeight; ++y) {
        unsigned char* row = p.inq_row(y);
        for (int x = 0; x < kWidth; ++x) {
            const int a = (x / 3 + y / 5) % 2 == 0 ? 255 : 96;
            row[4 * x + 0] = static_cast<unsigned char>((x * 37 % 256) * a / 255);
            row[4 * x + 1] = static_cast<unsigned char>((y * 53 % 256) * a / 255);
            row[4 * x + 2] = static_cast<unsigned char>(((x ^ y) * 11 % 256) * a / 255);
            row[4 * x + 3] = static_cast<unsigned char>(a);
        }
    }
    return p;
}

// Writes the layer as format ("png" or "tiff") spanning the camera.
bool write_layer(const std::string& path, const std::string& format) {
    const KRVPixmap p = layer_pixels();
    ImageFileAccess::WriteOptions options;
    options.compression = format == "png" ? "zip" : "lzw";
    options.dpi_x = options.dpi_y = kWidth * 60.0 / 720.0;
    std::string message;
    const bool written =
        ImageFileAccess::write_image(format, path,
                                     RasterBuffer(p.inq_data_RO(), kWidth, kHeight, 4, 8,
                                                  static_cast<std::size_t>(p.inq_bytes_per_row())),
                                     options, message);
    EXPECT_TRUE(written) << message;
    return written;
}

// Output <- Camera <- a move by whole pixels a frame <- the layer at path.
struct LayerScene {
    std::unique_ptr<KRVScene> scene{KRVScene::inq_unsetup_scene()};
    CNodeRasterImage* layer = nullptr;
    bool made = false;

    explicit LayerScene(const std::string& path) {
        NodeLibrary::register_families();
        scene->inq_cover_sheet()->set_aspect_ratio(static_cast<double>(kWidth) / kHeight);
        scene->inq_xsheet()->set_length(kFrames);
        CNodeGraph* graph = scene->inq_graph();
        auto* camera = add_camera_to_output(graph);
        layer = add_raster_image(graph, path);
        auto* move = add_node<CNodeTranslate>(graph);
        MoveColumn* track = move->inq_translate_subcolumn();
        const double pixel = 720.0 / kWidth;
        for (int f = 1; f <= kFrames; ++f) {
            if (track == nullptr || !set_key(track->find_sub_column(1), f, (f - 1) * 3 * pixel) ||
                !set_key(track->find_sub_column(2), f, -(f - 1) * pixel)) {
                return;
            }
        }
        connect(graph, layer, move);
        connect(graph, move, camera);
        made = true;
    }
};

// The largest difference of any sample of a and b; 256 when they differ in
// size or type.
int largest_difference(const KRVPixmap& a, const KRVPixmap& b) {
    if (a.inq_width() != b.inq_width() || a.inq_height() != b.inq_height() ||
        a.inq_pixel_type() != b.inq_pixel_type()) {
        return 256;
    }
    const int bytes = a.inq_width() * a.inq_bytes_per_pixel();
    int most = 0;
    for (int y = 0; y < a.inq_height(); ++y) {
        const unsigned char* ra = a.inq_row_RO(y);
        const unsigned char* rb = b.inq_row_RO(y);
        for (int i = 0; i < bytes; ++i) {
            most = std::max(most, std::abs(ra[i] - rb[i]));
        }
    }
    return most;
}

}  // namespace

TEST(LibraryImageLayers, APngLayerIsHeldAndDrawnAsTheSameTiffLayerIs) {
    ScratchFolder dir;
    ASSERT_TRUE(write_layer(dir / "layer.png", "png"));
    ASSERT_TRUE(write_layer(dir / "layer.tif", "tiff"));
    LayerScene png(dir / "layer.png");
    LayerScene tiff(dir / "layer.tif");
    ASSERT_TRUE(png.made && tiff.made);
    RenderScene png_renderer(png.scene.get(), kWidth, kHeight, 1.0, 0, 0, 8, 0);
    RenderScene tiff_renderer(tiff.scene.get(), kWidth, kHeight, 1.0, 0, 0, 8, 0);
    for (int frame = 1; frame <= kFrames; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        png_renderer.set_camera_view();
        tiff_renderer.set_camera_view();
        std::unique_ptr<KRVPixmap> from_png(png_renderer.render_frame(frame, nullptr));
        std::unique_ptr<KRVPixmap> from_tiff(tiff_renderer.render_frame(frame, nullptr));
        ASSERT_TRUE(from_png && from_tiff);
        // A PNG holds straight colours: premultiplying them again may round
        // a translucent sample one step the other way.
        EXPECT_LE(largest_difference(*from_png, *from_tiff), 1);
    }

    BitmapProvider* provider = inq_bitmap_provider_8();
    const int png_id = png.layer->inq_mipmap_id(1, 8);
    const int tiff_id = tiff.layer->inq_mipmap_id(1, 8);
    MipMap* from_png = provider->lock(png_id);
    MipMap* from_tiff = provider->lock(tiff_id);
    ASSERT_TRUE(from_png && from_tiff);
    EXPECT_NEAR(from_png->inq_dpi(), 64.0 / 3, 1e-5);
    EXPECT_NEAR(from_png->inq_dpi(), from_tiff->inq_dpi(), 1e-5);
    EXPECT_DOUBLE_EQ(from_png->inq_aspect(), from_tiff->inq_aspect());
    EXPECT_NEAR(from_png->get_frame().inq_width(), 720.0, 1e-3);
    EXPECT_NEAR(from_png->get_frame().inq_width(), from_tiff->get_frame().inq_width(), 1e-3);
    EXPECT_NEAR(from_png->get_frame().inq_height(), from_tiff->get_frame().inq_height(), 1e-3);
    EXPECT_EQ(from_png->inq_pixel_type(), from_tiff->inq_pixel_type());
    EXPECT_EQ(from_png->inq_pixel_type(), kPixTypeRGBA8);
    // Level 0 alone, once: nothing made or kept beside it.
    EXPECT_EQ(from_png->inq_memory_bytes(), std::size_t{kWidth} * kHeight * 4);
    EXPECT_EQ(from_png->inq_memory_bytes(), from_tiff->inq_memory_bytes());
    provider->unlock(png_id);
    provider->unlock(tiff_id);
}

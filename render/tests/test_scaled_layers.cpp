// Layers that are not at the camera's scale: the parts of enlarged, shrunk
// and turned images that fall on a frame are sampled from their mipmaps.
// One small scene takes every road there: an image that records no
// resolution (counted at 60 dots per inch, as a Targa file is), one at
// another resolution than the camera's moved by fractions of a pixel, a
// Scale node, a turn, all under a camera that zooms in over the frames. Its
// frames drawn by the vector kernels are those drawn by the
// double-precision reference, the rule the sampling has always followed,
// to the last bit.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compositor/affine/CNodeCamera.h"
#include "compositor/affine/CNodeRotate.h"
#include "compositor/affine/CNodeScale.h"
#include "compositor/affine/CNodeTranslate.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "compositor/null/NodeLibrary.h"
#include "coversheet/CoverSheet.h"
#include "platform/rasterkit/AffineRenderer.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "render/RenderScene.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/SceneGraphs.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"

namespace {

constexpr int kWidthScaled = 160;
constexpr int kHeightScaled = 120;
constexpr int kFramesScaled = 24;

using scene_graphs::add_camera_to_output;
using scene_graphs::add_node;
using scene_graphs::add_raster_image;
using scene_graphs::connect;
using scene_graphs::set_key;

// Sharp-edged stripes, opaque and translucent, in colours of the layer's
// own: resampling them by a fraction of a pixel changes them by many steps.
KRVPixmap layer_pixels_scaled_layers(int w, int h, int seed) {
    KRVPixmap p(w, h, kPixTypeRGBA8);
    for (int y = 0; y < h; ++y) {
        unsigned char* row = p.inq_row(y);
        for (int x = 0; x < w; ++x) {
            const int a = seed == 0 || ((x + (seed + 1) * y) / (3 + seed)) % 2 == 0 ? 255 : 90;
            row[4 * x + 0] = static_cast<unsigned char>((x * (29 + seed) % 256) * a / 255);
            row[4 * x + 1] = static_cast<unsigned char>((y * (41 + 7 * seed) % 256) * a / 255);
            row[4 * x + 2] = static_cast<unsigned char>(((x ^ y) * 13 % 256) * a / 255);
            row[4 * x + 3] = static_cast<unsigned char>(a);
        }
    }
    return p;
}

// Writes a layer as an LZW TIFF at dpi dots per inch, or recording no
// resolution when dpi is 0.
bool write_layer_scaled_layers(const std::string& path, int w, int h, int seed, double dpi) {
    const KRVPixmap p = layer_pixels_scaled_layers(w, h, seed);
    ImageFileAccess::WriteOptions options;
    options.compression = "lzw";
    options.dpi_x = options.dpi_y = dpi;
    std::string message;
    const bool written = ImageFileAccess::write_image(
        "tiff", path,
        RasterBuffer(p.inq_data_RO(), w, h, 4, 8, static_cast<std::size_t>(p.inq_bytes_per_row())),
        options, message);
    EXPECT_TRUE(written) << message;
    return written;
}

// Output <- Camera (zooming in from 64 to 48 field units across, so 2.5 to
// 3.3 frame pixels a field unit) <-
//   a 120 x 90 image without a resolution (120 field units across: enlarged
//     2.5 to 3.3 times),
//   a 240 x 180 image at 100 dots per inch (enlarged 1.5 to 2 times) moved
//     by fractions of a pixel a frame,
//   a 40 x 30 image without a resolution under a Scale node of 2.5,
//   a 96 x 72 image without a resolution under a Rotate node of 25 degrees,
// the last on top. Each covers more than the frame, so that only its part
// on the frame is drawn.
struct ScaledScene {
    std::unique_ptr<KRVScene> scene{KRVScene::inq_unsetup_scene()};
    bool made = false;

    explicit ScaledScene(const ScratchFolder& dir) {
        NodeLibrary::register_families();
        const std::string files[4] = {dir / "unresolved.tif", dir / "at100dpi.tif",
                                      dir / "scaled.tif", dir / "turned.tif"};
        if (!write_layer_scaled_layers(files[0], 120, 90, 0, 0) ||
            !write_layer_scaled_layers(files[1], 240, 180, 1, 100) ||
            !write_layer_scaled_layers(files[2], 40, 30, 2, 0) ||
            !write_layer_scaled_layers(files[3], 96, 72, 3, 0)) {
            return;
        }
        scene->inq_cover_sheet()->set_aspect_ratio(static_cast<double>(kWidthScaled) /
                                                   kHeightScaled);
        scene->inq_xsheet()->set_length(kFramesScaled);
        CNodeGraph* graph = scene->inq_graph();
        CNodeCamera* camera = add_camera_to_output(graph);
        if (!set_key(camera->inq_width_subcolumn(), 1, 64.0) ||
            !set_key(camera->inq_width_subcolumn(), kFramesScaled, 48.0)) {
            return;
        }
        auto* moved = add_node<CNodeTranslate>(graph);
        MoveColumn* track = moved->inq_translate_subcolumn();
        for (int f = 1; f <= kFramesScaled; ++f) {
            if (track == nullptr || !set_key(track->find_sub_column(1), f, 14.0 + 0.37 * f) ||
                !set_key(track->find_sub_column(2), f, -3.0 - 0.21 * f)) {
                return;
            }
        }
        connect(graph, add_raster_image(graph, files[1]), moved);
        auto* scale = add_node<CNodeScale>(graph);
        auto* turn = add_node<CNodeRotate>(graph);
        if (!set_key(scale->inq_scale_subcolumn(), 1, 2.5) ||
            !set_key(turn->inq_angle_subcolumn(), 1, 25.0)) {
            return;
        }
        connect(graph, add_raster_image(graph, files[2]), scale);
        connect(graph, add_raster_image(graph, files[3]), turn);
        connect(graph, turn, camera);
        connect(graph, scale, camera);
        connect(graph, moved, camera);
        connect(graph, add_raster_image(graph, files[0]), camera);
        made = true;
    }
};

std::unique_ptr<KRVPixmap> render(KRVScene* scene, int frame, bool vector_kernels) {
    const bool before = AffineRenderer::inq_use_vector_kernels();
    AffineRenderer::set_use_vector_kernels(vector_kernels);
    RenderScene renderer(scene, kWidthScaled, kHeightScaled, 1.0, 0, 0, 8, 0);
    renderer.set_camera_view();
    std::unique_ptr<KRVPixmap> p(renderer.render_frame(frame, nullptr));
    AffineRenderer::set_use_vector_kernels(before);
    return p;
}

}  // namespace

TEST(ScaledLayers, FramesFollowTheDoublePrecisionRule) {
    ScratchFolder dir;
    ScaledScene s(dir);
    ASSERT_TRUE(s.made);
    std::unique_ptr<KRVPixmap> first;
    for (int frame : {1, 12, 24}) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        std::unique_ptr<KRVPixmap> fast = render(s.scene.get(), frame, true);
        std::unique_ptr<KRVPixmap> rule = render(s.scene.get(), frame, false);
        ASSERT_TRUE(fast && rule);
        EXPECT_TRUE(fast->same_pixels_as(*rule));
        // The layers show, and move from frame to frame.
        EXPECT_GT(fast->get_pixel(kWidthScaled / 2, kHeightScaled / 2).inq_alpha(), 0.5);
        if (first) {
            EXPECT_FALSE(fast->same_pixels_as(*first));
        } else {
            first = std::move(fast);
        }
    }
}

// A raster image node rendering a real image file: the image ids of its
// asset, its bounds and placement, and its pixels in a frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "compositor/core/GraphExecReporter.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "compositor/imagenodes/CNodeRasterImageOp.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/imagenodes/KRVMissingImageError.h"
#include "compositor/imagenodes/tests/FamilyFixtures.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/RasterBuffer.h"
#include "scene/RasterAsset.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/model/XSheetSceneServices.h"

namespace fs = std::filesystem;

namespace {

// Scene services whose asset manager makes real image assets.
class AssetServices : public XSheetSceneServices {
  public:
    // Every frame number is reported as untrimmed, and the output pointer is left unwritten.
    bool inq_trimmed_frame_nu(KRVScene*, int, int*) override { return false; }
    RasterAsset* create_and_add_raster_asset(KRVScene*, const KRVString& path) override {
        // The tag is the asset's index plus one, counted before the push: the first asset gets tag
        // 1 and sits at index 0. Both lookups below rely on this, so assets may only be appended.
        assets.push_back(std::make_unique<RasterAsset>(assets.size() + 1, 0, KRVFile(path)));
        return assets.back().get();
    }
    RasterAsset* lookup_raster_asset(KRVScene*, long tag) override {
        // Tags start at 1. With one asset held, tag 1 gives assets[0], while 0, 2 and negative
        // tags give null instead of indexing outside the vector.
        return tag >= 1 && tag <= static_cast<long>(assets.size()) ? assets[tag - 1].get()
                                                                   : nullptr;
    }
    // The inverse of lookup_raster_asset: a search by address that turns index i back into tag i +
    // 1, or gives -1 for an asset this object did not make.
    long inq_tag(RasterAsset* a) override {
        for (std::size_t i = 0; i < assets.size(); ++i) {
            if (assets[i].get() == a) {
                return static_cast<long>(i + 1);
            }
        }
        return -1;
    }
    KRVString inq_local_path(RasterAsset*) override { return KRVString(); }
    KRVString inq_user_name(RasterAsset*) override { return KRVString("image"); }
    void set_used_flag(RasterAsset*, bool) override {}
    bool inq_has_changed(RasterAsset*) override { return false; }
    void set_has_changed(RasterAsset*, bool) override {}
    bool check_for_lost_file(RasterAsset*) override { return false; }

    // Owns the assets through pointers, so the raw pointers handed out stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<RasterAsset>> assets;
};

// What an evaluation signals: each error's class and description.
class ErrorList : public GraphExecReporter {
  public:
    bool signal_exception(KRVError* error) override {
        // The reporter takes over the error and frees it on return, so the class test and the
        // description are copied out into plain values first.
        std::unique_ptr<KRVError> owned(error);
        auto* image = dynamic_cast<KRVMissingImageError*>(error);
        errors.push_back({image != nullptr, error->inq_description().str()});
        return true;
    }
    void report_status(KRVError* status) override { delete status; }
    std::vector<std::pair<bool, std::string>> errors;
};

// Only a distinct non-null address: there is no scene object behind it, so nothing may dereference
// it. The scene services above ignore the scene they are passed.
KRVScene* fake_scene() {
    static int token = 0;
    return reinterpret_cast<KRVScene*>(&token);
}

class RasterRender : public ::testing::Test {
  protected:
    void SetUp() override {
        register_node_families();
        // The services must be installed before a test makes an image node, since the node's asset
        // is created through them.
        XSheetSceneServices::install(&services);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("raster_render_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // 8 x 4 pixels of opaque blue.
        std::vector<std::uint8_t> pixels(8 * 4 * 3, 0);
        // Three bytes a pixel, so the third channel is at indices 2, 5, 8 and so on up to 95 of
        // the 96 bytes; the other two channels stay 0.
        for (std::size_t i = 2; i < pixels.size(); i += 3) {
            pixels[i] = 255;
        }
        std::string message;
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without its image.
        ASSERT_TRUE(ImageFileAccess::write_image("png", (dir / "bg_0001.png").string(),
                                                 RasterBuffer(pixels.data(), 8, 4, 3, 8), {},
                                                 message))
            << message;
    }
    void TearDown() override {
        // Uninstalled while the fixture still exists: services is a member, and the installed
        // pointer would dangle once the fixture is destroyed.
        XSheetSceneServices::install(nullptr);
        std::error_code ec;
        // The error_code form does not throw for a file system error, so a folder that cannot be
        // removed does not fail the test.
        fs::remove_all(dir, ec);
    }
    AssetServices services;
    fs::path dir;
};

TEST_F(RasterRender, TheFramesImageIsPlacedAndDrawn) {
    XSheet sheet(fake_scene());
    sheet.set_length(10);
    CNodeGraph graph(&sheet);
    auto* root = static_cast<CNodeRostrum*>(
        static_cast<const CNodeDescriptor*>(CNodeRostrum::inq_class_descriptor_s())
            ->new_node(&graph, nullptr));
    root->add_to_graph(&graph);
    graph.set_root_node(root);
    const KRVString path((dir / "bg_0001.png").string());
    auto* node = new CNodeRasterImage(path, &graph);
    node->init();
    node->add_to_graph(&graph);
    // Making and initialising one node has to create exactly one asset; the checks below index
    // assets[0] on the strength of this.
    ASSERT_EQ(services.assets.size(), 1u);

    EXPECT_EQ(node->inq_mipmap_id(1, 8), services.assets[0]->inq_mipmap_id_8());
    EXPECT_EQ(node->inq_mipmap_id(5, 16), services.assets[0]->inq_mipmap_id_16());
    // The two comparisons above would also hold if both sides were the same negative id, so this
    // one rules that out.
    EXPECT_GE(node->inq_mipmap_id(1, 8), 0);
    const BoundingBox bounds = node->inq_bounding_box(1);
    ASSERT_FALSE(bounds.is_empty());
    // Pixel (0, 0) lands at the bottom-left of the image's frame rectangle.
    const Matrix44 m = node->inq_node_transform(1);
    const Vector2 low = m * Vector2(0.0, 0.0);
    const Vector2 high = m * Vector2(8.0, 4.0);
    // Shows that y grows upwards from pixel row 0 to row 4, and keeps the division below from
    // having a zero divisor.
    ASSERT_GT(high.y - low.y, 0.0);
    // The image is 8 pixels by 4, so a placement that keeps its proportions gives 8 / 4 = 2,
    // whatever the scale.
    EXPECT_NEAR((high.x - low.x) / (high.y - low.y), 2.0, 1e-9);

    graph.make_connection(node->inq_outputs()->inq_channel(0), 1 << 20,
                          root->inq_inputs()->inq_channel(0), 1 << 20, false);
    GraphExec exec(100, root, 0);
    CDataImage* out = render(exec, IntBBox(IntVector2(-200, -200), IntVector2(200, 200)), 3);
    // The image node's op is expected first in the evaluation's list; the cast gives null if
    // another kind of op is there.
    auto* op = dynamic_cast<CNodeRasterImageOp*>(exec.inq_ops()[0]);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->inq_image_id(), node->inq_mipmap_id(3, 8));
    ASSERT_FALSE(out->inq_image_ibbox_v().is_empty());
    EXPECT_FALSE(out->inq_image_is_opaque());
    // The extracted pixmap belongs to the caller, hence the unique_ptr.
    std::unique_ptr<KRVPixmap> pixmap(out->extract_pixmap());
    ASSERT_NE(pixmap, nullptr);
    // The middle pixel is sampled to stay away from the image's edges. The tolerance of 0.02 is
    // about 5 steps of 255.
    const KRVColour centre = pixmap->get_pixel(pixmap->inq_width() / 2, pixmap->inq_height() / 2);
    EXPECT_NEAR(centre.inq_blue(), 1.0, 0.02);
    EXPECT_NEAR(centre.inq_red(), 0.0, 0.02);
}

// A file that is gone or is no image is signalled once per evaluation of a
// frame, and the nodes beside it still render.
TEST_F(RasterRender, AnImageThatCannotBeReadIsSignalledAndTheFrameGoesOn) {
    // The length is given because the text holds a zero byte: without it the string would end
    // after "II*". The 15 bytes are the 14 written characters and the literal's closing zero. The
    // opening bytes are those of a little-endian TIFF, with no usable image after them.
    write_text_file((dir / "bad_0001.tif").string(), std::string("II*\0 cut short", 15));
    struct Case {
        const char* file;
        std::string expected;  // the start of the description
    };
    const Case cases[] = {
        {"gone_0001.tif", "Failed to find image " + (dir / "gone_0001.tif").string()},
        {"bad_0001.tif", "Could not read '" + (dir / "bad_0001.tif").string() + "': "},
    };
    // Each case gets its own sheet and graph, so the unreadable node of one case cannot add errors
    // to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        XSheet sheet(fake_scene());
        sheet.set_length(10);
        CNodeGraph graph(&sheet);
        auto* root = static_cast<CNodeRostrum*>(
            static_cast<const CNodeDescriptor*>(CNodeRostrum::inq_class_descriptor_s())
                ->new_node(&graph, nullptr));
        root->add_to_graph(&graph);
        graph.set_root_node(root);
        // The unreadable image is connected first and the readable one second, both to the root's
        // channel 0, so the good image has to survive a failure beside it.
        for (const char* file : {c.file, "bg_0001.png"}) {
            auto* node = new CNodeRasterImage(KRVString((dir / file).string()), &graph);
            node->init();
            node->add_to_graph(&graph);
            graph.make_connection(node->inq_outputs()->inq_channel(0), 1 << 20,
                                  root->inq_inputs()->inq_channel(0), 1 << 20, false);
        }
        // Both settings use the same graph but a new evaluation and a new list. One error in each
        // pass therefore shows that the failure is signalled again, not just the first time.
        for (bool deep : {false, true}) {
            GraphExec exec(100, root, 0);
            ErrorList list;
            exec.register_reporter(&list);
            CDataImage* out =
                render(exec, IntBBox(IntVector2(-200, -200), IntVector2(200, 200)), 2, deep);
            // The list is declared after exec and so destroyed before it; unregistering leaves no
            // pointer to it behind. It comes before the assertions because a failed one returns at
            // once.
            exec.unregister_reporter(&list);
            ASSERT_EQ(list.errors.size(), 1u);
            EXPECT_TRUE(list.errors[0].first);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The rest of the description, such as the reason after "Could not read", is
            // left open.
            EXPECT_EQ(list.errors[0].second.rfind(c.expected, 0), 0u) << list.errors[0].second;
            // The readable image is in the frame.
            std::unique_ptr<KRVPixmap> pixmap(out->extract_pixmap());
            ASSERT_NE(pixmap, nullptr);
            EXPECT_NEAR(
                pixmap->get_pixel(pixmap->inq_width() / 2, pixmap->inq_height() / 2).inq_blue(),
                1.0, 0.02);
        }
    }
}

}  // namespace

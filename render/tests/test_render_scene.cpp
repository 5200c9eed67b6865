// Rendering frames of a scene: placement of the result on the background,
// pixel types, resolution and origin, views and the stream form.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compositor/core/CDataImage.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/CNodeOp.h"
#include "compositor/core/CNodeTypeRegistry.h"
#include "compositor/imagenodes/CNodeNullOp.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/imagenodes/tests/ImageNodeFixtures.h"
#include "coversheet/CoverSheet.h"
#include "coversheet/KRVCamera.h"
#include "platform/krvlib/AbortPanel.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/DLLInitialiser.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/Vector3.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"
#include "render/FrameBufferPool.h"
#include "render/RenderScene.h"
#include "scene/KRVScene.h"
#include "xsheet/model/DWNode.h"

namespace {

CNodeDescriptor* zoom_desc = nullptr;

// A camera node that zooms in by 2. Its class answers the camera node's
// class name, which is what the renderer looks for, but is registered under
// a name of its own.
class RTestZoomCamera : public DWNode {
  public:
    const ClassDescriptor* inq_class_descriptor() const override { return zoom_desc; }
    const char* class_name() const override { return "CNodeCamera"; }
    KRVString inq_name() const override { return KRVString("camera"); }
    int inq_type() const override {
        static const int type = register_type(KRVString("RTestZoomCamera"));
        return type;
    }
    CNodeOp* new_nodeop(int) override { return new CNodeNullOp(this); }
    Matrix44 inq_node_transform(int) override {
        Matrix44 m;
        m.set_scale(Vector3(2.0, 2.0, 1.0));
        return m;
    }
};

CNode* make_zoom(CNodeGraph*, bool* more) {
    if (more != nullptr) {
        *more = false;
    }
    return new RTestZoomCamera();
}

void register_zoom() {
    static const bool done = [] {
        DLLInitialiser init;
        zoom_desc = new CNodeDescriptor("RTestZoomCamera", "DWNode", nullptr, -1, nullptr,
                                        "Zoom Camera", 30, false, 1, 1, 100, &make_zoom);
        init.add(zoom_desc);
        init.static_link_setup();
        return true;
    }();
    (void)done;
}

CNodeDescriptor* opaque_desc = nullptr;

// A source that fills the requested box, or the part of it left of
// m_right, with opaque 8-bit colour without alpha, whatever depth is asked.
class RTestOpaqueFill : public CNode {
  public:
    const ClassDescriptor* inq_class_descriptor() const override { return opaque_desc; }
    const char* class_name() const override { return "RTestOpaqueFill"; }
    KRVString inq_name() const override { return KRVString("fill"); }
    int inq_type() const override {
        static const int type = register_type(KRVString("RTestOpaqueFill"));
        return type;
    }
    CNodeOp* new_nodeop(int) override;
    int m_right = 1 << 20;
};

class RTestOpaqueFillOp : public CNodeOp {
  public:
    using CNodeOp::CNodeOp;
    void init_data(AbortPanel*) override {
        auto* data = static_cast<CDataImage*>(inq_node_data());
        IntBBox b = data->inq_image_ibbox_v();
        if (!b.is_empty()) {
            const int right = static_cast<RTestOpaqueFill*>(inq_node())->m_right;
            b = IntBBox(IntVector2(b.x1(), b.y1()), IntVector2(std::min(b.x2(), right), b.y2()));
        }
        data->set_immediate_data(b, true);
    }
    void generate_data(AbortPanel*) override {
        auto* data = static_cast<CDataImage*>(inq_node_data());
        if (!data->inq_image_ibbox_v().is_empty()) {
            data->create_pixmap(KRVColour(0.0, 1.0, 0.0, 1.0), kPixTypeRGB8);
        }
    }
};

CNodeOp* RTestOpaqueFill::new_nodeop(int) {
    return new RTestOpaqueFillOp(this);
}

CNode* make_opaque(CNodeGraph*, bool* more) {
    if (more != nullptr) {
        *more = false;
    }
    return new RTestOpaqueFill();
}

RTestOpaqueFill* add_opaque_fill(CNodeGraph& graph, CNode* root) {
    static const bool done = [] {
        DLLInitialiser init;
        opaque_desc = new CNodeDescriptor("RTestOpaqueFill", "CNode", nullptr, -1, nullptr,
                                          "Opaque Fill", 30, false, 0, 1, 100, &make_opaque);
        init.add(opaque_desc);
        init.static_link_setup();
        return true;
    }();
    (void)done;
    auto* node = static_cast<RTestOpaqueFill*>(opaque_desc->new_node(&graph, nullptr));
    node->add_to_graph(&graph);
    link(graph, node, root);
    return node;
}

class RenderSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        register_image_node_types();
        m_scene.reset(KRVScene::inq_unsetup_scene());
        m_scene->inq_cover_sheet()->set_aspect_ratio(4.0 / 3.0);
        m_root = add_output_node(*m_scene->inq_graph());
    }
    // A red source over the rectangle (view pixels at the identity view).
    void add_red(const IntRect& r) {
        link(*m_scene->inq_graph(),
             add_image_source(*m_scene->inq_graph(), r, KRVColour(1.0, 0.0, 0.0, 1.0)), m_root);
    }
    // A fixed view of 720 x 540 whose transform is the identity.
    std::unique_ptr<RenderScene> identity_view(int bits = 8) {
        auto r = std::make_unique<RenderScene>(m_scene.get(), 720, 540, 1.0, 0, 0, bits, 0);
        r->set_view_transform(Matrix44());
        return r;
    }

    std::unique_ptr<KRVScene> m_scene;
    CNodeRostrum* m_root = nullptr;
};

}  // namespace

TEST_F(RenderSceneTest, AResultSmallerThanTheFrameIsPlacedOnTheBackgroundFromTheTop) {
    add_red(rect(2, 3, 12, 8));
    auto renderer = identity_view();
    renderer->set_background_colour(KRVColour(0.0, 0.0, 1.0, 1.0));
    std::unique_ptr<KRVPixmap> frame(renderer->render_frame(1, nullptr));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->inq_width(), 720);
    EXPECT_EQ(frame->inq_height(), 540);
    EXPECT_EQ(frame->inq_pixel_type(), kPixTypeRGB8);
    // The box's top edge (y = 8 upwards) is row 540 - 8 from the top.
    EXPECT_EQ(frame->get_pixel(2, 532).inq_red(), 1.0);
    EXPECT_EQ(frame->get_pixel(11, 536).inq_red(), 1.0);
    EXPECT_EQ(frame->get_pixel(2, 531).inq_blue(), 1.0);
    EXPECT_EQ(frame->get_pixel(12, 532).inq_blue(), 1.0);
    EXPECT_EQ(frame->get_pixel(2, 537).inq_blue(), 1.0);
}

// The frame gets its background and the graph's image a band of rows at a
// time: every row the image covers must come out alike, and so must every
// row it leaves to the background, whatever band a row falls in.
TEST_F(RenderSceneTest, ATranslucentImageOverManyBandsGivesTheSameRowsInEveryBand) {
    link(*m_scene->inq_graph(),
         add_image_source(*m_scene->inq_graph(), rect(5, 37, 700, 511),
                          KRVColour(1.0, 0.5, 0.0, 0.5)),
         m_root);
    struct Case {
        int bits;
        double background_alpha;
    };
    const Case cases[] = {{8, 1.0}, {16, 1.0}, {8, 0.0}, {16, 0.25}};
    for (const Case& c : cases) {
        auto renderer = identity_view(c.bits);
        renderer->set_background_colour(KRVColour(0.0, 0.0, 1.0, c.background_alpha));
        std::unique_ptr<KRVPixmap> frame(renderer->render_frame(1, nullptr));
        ASSERT_NE(frame, nullptr);
        const auto bytes =
            static_cast<std::size_t>(frame->inq_width()) * frame->inq_bytes_per_pixel();
        // Rows from the top: the image covers 540 - 511 up to 540 - 37.
        const unsigned char* inside = frame->inq_row_RO(300);
        const unsigned char* outside = frame->inq_row_RO(0);
        ASSERT_NE(std::memcmp(inside, outside, bytes), 0) << c.bits;
        for (int y = 0; y < frame->inq_height(); ++y) {
            const bool covered = y >= 540 - 511 && y < 540 - 37;
            EXPECT_EQ(std::memcmp(frame->inq_row_RO(y), covered ? inside : outside, bytes), 0)
                << c.bits << " " << c.background_alpha << " row " << y;
        }
    }
}

TEST_F(RenderSceneTest, PixelTypesFollowDepthRgbaAndBackgroundAlpha) {
    add_red(rect(0, 0, 10, 10));
    struct Case {
        int bits;
        bool rgba;
        double background_alpha;
        PixType type;
    };
    const Case cases[] = {
        {8, false, 1.0, kPixTypeRGB8},         {16, false, 1.0, kPixTypeRGB16},
        {12, false, 1.0, kPixTypeRGB8},        {0, false, 1.0, kPixTypeRGB8},
        {8, false, 511.0 / 512, kPixTypeRGB8}, {8, false, 0.998, kPixTypeRGBA8},
        {16, false, 0.0, kPixTypeRGBA16},      {8, true, 1.0, kPixTypeRGBA8},
        {16, true, 1.0, kPixTypeRGBA16},
    };
    for (const Case& c : cases) {
        auto renderer = identity_view(c.bits);
        renderer->set_is_rgba(c.rgba);
        renderer->set_background_colour(KRVColour(0.0, 0.0, 0.0, c.background_alpha));
        std::unique_ptr<KRVPixmap> frame(renderer->render_frame(1, nullptr));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->inq_pixel_type(), c.type) << c.bits << " " << c.background_alpha;
    }
}

TEST_F(RenderSceneTest, NothingVisibleGivesAFrameOfBackground) {
    auto renderer = identity_view();
    renderer->set_background_colour(KRVColour(0.0, 0.0, 0.0, 0.0));
    std::unique_ptr<KRVPixmap> frame(renderer->render_frame(1, nullptr));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->inq_pixel_type(), kPixTypeRGBA8);
    EXPECT_EQ(frame->get_pixel(100, 100).inq_alpha(), 0.0);
    EXPECT_EQ(frame->get_pixel(719, 539).inq_alpha(), 0.0);
}

TEST_F(RenderSceneTest, FixedViewResolutionOriginAndCameraView) {
    RenderScene renderer(m_scene.get(), 720, 540, 1.0, 0, 0, 8, 0);
    renderer.set_camera_view();
    const Matrix44& m = renderer.inq_camera_to_pixmap_transform();
    // The camera's centre at the frame's centre, its width across the frame.
    const Vector2 centre = m * Vector2(0, 0), right = m * Vector2(360, 0);
    EXPECT_DOUBLE_EQ(centre.x, 360);
    EXPECT_DOUBLE_EQ(centre.y, 270);
    EXPECT_DOUBLE_EQ(right.x, 720);
    std::unique_ptr<KRVPixmap> frame(renderer.render_frame(1, nullptr));
    ASSERT_NE(frame, nullptr);
    EXPECT_DOUBLE_EQ(frame->inq_dpi(), 60.0);
    EXPECT_DOUBLE_EQ(frame->inq_origin().x, -360.0);
    EXPECT_DOUBLE_EQ(frame->inq_origin().y, -270.0);
    RenderScene small(m_scene.get(), 400, 300, 1.0, 0, 0, 8, 0);
    small.set_camera_view();
    std::unique_ptr<KRVPixmap> f2(small.render_frame(1, nullptr));
    EXPECT_NEAR(f2->inq_dpi(), 400.0 / 12.0, 1e-9);
    // Pixel aspect stretches the view vertically.
    RenderScene wide(m_scene.get(), 720, 486, 0.9, 0, 0, 8, 0);
    wide.set_camera_view();
    const Vector2 top = wide.inq_camera_to_pixmap_transform() * Vector2(0, 100);
    EXPECT_DOUBLE_EQ(top.y, 243 + 90);
}

TEST_F(RenderSceneTest, DynamicViewSizesTheFrameFromTheResolution) {
    add_red(rect(0, 0, 10, 10));
    RenderScene renderer(m_scene.get(), 30.0, 1.0, 0, 0, 8, 0);
    std::unique_ptr<KRVPixmap> frame(renderer.render_frame(1, nullptr));
    ASSERT_NE(frame, nullptr);
    // 720 x 540 camera units at 30 dpi (60 units per inch): 360 x 270.
    EXPECT_EQ(frame->inq_width(), 360);
    EXPECT_EQ(frame->inq_height(), 270);
    EXPECT_DOUBLE_EQ(frame->inq_dpi(), 30.0);
    EXPECT_NEAR(frame->inq_origin().x, -360.0, 1e-9);
    // A size just over a whole number is kept, further over is raised.
    RenderScene a(m_scene.get(), 10.005 * 60 / 720, 1.0, 0, 0, 8, 0);
    std::unique_ptr<KRVPixmap> fa(a.render_frame(1, nullptr));
    EXPECT_EQ(fa->inq_width(), 10);
    RenderScene b(m_scene.get(), 10.02 * 60 / 720, 1.0, 0, 0, 8, 0);
    std::unique_ptr<KRVPixmap> fb(b.render_frame(1, nullptr));
    EXPECT_EQ(fb->inq_width(), 11);
    // Fixed-view calls are program errors here and change nothing.
    const Matrix44 before = renderer.inq_camera_to_pixmap_transform();
    testing::internal::CaptureStderr();
    renderer.set_camera_view();
    renderer.set_view_transform(Matrix44());
    renderer.set_view_transform_and_node(Matrix44(), m_root);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Program error.\n"), std::string::npos);
    EXPECT_EQ(renderer.inq_camera_to_pixmap_transform(), before);
}

TEST_F(RenderSceneTest, NoRootOrAUserAbortGivesNoFrame) {
    add_red(rect(0, 0, 10, 10));
    AbortPanel panel;
    panel.set_user_abort(true);
    auto renderer = identity_view();
    EXPECT_EQ(renderer->render_frame(1, &panel), nullptr);
    m_scene->inq_graph()->set_root_node(nullptr);
    EXPECT_EQ(renderer->render_frame(1, nullptr), nullptr);
    m_scene->inq_graph()->set_root_node(m_root);
}

TEST_F(RenderSceneTest, StreamKeepsSizeAndAspect) {
    // A scene is stored through the scene store, not inside other streams:
    // the renderer's link is stored as a null object here.
    RenderScene renderer(nullptr, 640, 480, 0.9, 1, 1, 16, 1);
    BinOStream os;
    os.insert_with_class_hdr(&renderer);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<RenderScene> back(RenderScene::read_owned_from(is));
    ASSERT_NE(back, nullptr) << is.inq_error_message();
    EXPECT_EQ(back->inq_width(), 640);
    EXPECT_EQ(back->inq_height(), 480);
    EXPECT_DOUBLE_EQ(back->inq_pixel_aspect_ratio(), 0.9);
    EXPECT_FALSE(back->inq_is_dynamic_view());
    EXPECT_TRUE(back->inq_camera_to_pixmap_transform().is_identity());
}

TEST(RenderSceneClass, IsRegisteredUnderItsNameAndVersion) {
    const ClassDescriptor* cd = ClassManager::inq_main()->find_cd_for("RenderScene");
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(cd, RenderScene::inq_class_descriptor_s());
    EXPECT_EQ(cd->inq_version(), 89);
    EXPECT_TRUE(cd->is_subclass_of("KRVObject"));
}

TEST_F(RenderSceneTest, DynamicViewFollowsTheCameraNodeFeedingTheOutput) {
    register_zoom();
    CNodeGraph* graph = m_scene->inq_graph();
    CNode* camera = zoom_desc->new_node(graph, nullptr);
    camera->add_to_graph(graph);
    link(*graph, add_image_source(*graph, rect(0, 0, 10, 10), KRVColour(1.0, 0.0, 0.0, 1.0)),
         camera);
    link(*graph, camera, m_root);
    RenderScene renderer(m_scene.get(), 30.0, 1.0, 0, 0, 8, 0);
    std::unique_ptr<KRVPixmap> frame(renderer.render_frame(1, nullptr));
    ASSERT_NE(frame, nullptr);
    // Zoomed in by 2 the camera sees half the world: 180 x 135 pixels at
    // 30 dpi instead of 360 x 270, with the origin at the smaller
    // rectangle's corner.
    EXPECT_EQ(frame->inq_width(), 180);
    EXPECT_EQ(frame->inq_height(), 135);
    EXPECT_NEAR(frame->inq_origin().x, -180.0, 1e-9);
    EXPECT_NEAR(frame->inq_origin().y, -135.0, 1e-9);
    // The view still maps the camera rectangle onto the whole frame.
    const Vector2 corner = renderer.inq_camera_to_pixmap_transform() * Vector2(360, 270);
    EXPECT_NEAR(corner.x, 180.0, 1e-9);
    EXPECT_NEAR(corner.y, 135.0, 1e-9);
}

TEST_F(RenderSceneTest, AnOpaqueResultOfTheWholeFrameIsReturnedAsItIs) {
    RTestOpaqueFill* fill = add_opaque_fill(*m_scene->inq_graph(), m_root);
    // Asked for 16 bits, the source answers 8: a frame taken as it is keeps
    // the source's 8 bits; one laid on a background has the frame's 16.
    auto renderer = identity_view(16);
    std::unique_ptr<KRVPixmap> whole(renderer->render_frame(1, nullptr));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->inq_pixel_type(), kPixTypeRGB8);
    EXPECT_EQ(whole->get_pixel(719, 539).inq_green(), 1.0);
    fill->m_right = 700;
    std::unique_ptr<KRVPixmap> part(renderer->render_frame(1, nullptr));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->inq_pixel_type(), kPixTypeRGB16);
    EXPECT_EQ(part->get_pixel(699, 0).inq_green(), 1.0);
    EXPECT_EQ(part->get_pixel(700, 0).inq_green(), 0.0);
}

// Frames taken from a pool start over whatever the frame before left in
// the memory: every byte must be written again, whatever the graph leaves
// to the background, and the next frame reuses the memory.
TEST_F(RenderSceneTest, AFrameFromThePoolIsWhollyRewrittenAndItsMemoryServesTheNext) {
    struct Case {
        const char* label;
        IntRect image;  // none when empty
        double image_alpha;
        int bits;
        double background_alpha;
    };
    const Case cases[] = {
        {"translucent over many bands", rect(5, 37, 700, 511), 0.5, 8, 1.0},
        {"small, 16 bits", rect(2, 3, 12, 8), 1.0, 16, 1.0},
        {"over a clear background", rect(100, 0, 720, 540), 0.75, 8, 0.0},
        {"nothing visible", IntRect(), 1.0, 8, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_scene.reset(KRVScene::inq_unsetup_scene());
        m_scene->inq_cover_sheet()->set_aspect_ratio(4.0 / 3.0);
        m_root = add_output_node(*m_scene->inq_graph());
        if (!c.image.rect_is_empty()) {
            link(*m_scene->inq_graph(),
                 add_image_source(*m_scene->inq_graph(), c.image,
                                  KRVColour(1.0, 0.5, 0.0, c.image_alpha)),
                 m_root);
        }
        auto renderer = identity_view(c.bits);
        renderer->set_background_colour(KRVColour(0.0, 0.0, 1.0, c.background_alpha));
        std::unique_ptr<KRVPixmap> expected(renderer->render_frame(1, nullptr));
        ASSERT_NE(expected, nullptr);
        const std::size_t bytes =
            static_cast<std::size_t>(expected->inq_bytes_per_row()) * expected->inq_height();

        auto pool = std::make_shared<FrameBufferPool>(1);
        const unsigned char* block = nullptr;
        {
            std::unique_ptr<KRVPixmap> dirty =
                pool->make_pixmap(720, 540, expected->inq_pixel_type());
            ASSERT_NE(dirty, nullptr);
            std::memset(dirty->inq_data(), 0xa5, bytes);
            block = dirty->inq_data();
        }
        renderer->set_frame_pool(pool);
        for (int round = 0; round < 2; ++round) {
            std::unique_ptr<KRVPixmap> frame(renderer->render_frame(1, nullptr));
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->inq_data_RO(), block) << round;
            ASSERT_EQ(frame->inq_pixel_type(), expected->inq_pixel_type());
            EXPECT_EQ(std::memcmp(frame->inq_data_RO(), expected->inq_data_RO(), bytes), 0)
                << round;
            EXPECT_EQ(frame->inq_origin().x, expected->inq_origin().x);
            EXPECT_EQ(frame->inq_origin().y, expected->inq_origin().y);
        }
        EXPECT_EQ(pool->inq_blocks_made(), 1);
    }
}

namespace {

// Bytes of the process's data (its heap and private mappings).
long data_bytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmData:", 0) == 0) {
            return std::stol(line.substr(7)) * 1024;
        }
    }
    return -1;
}

// Runs fn in a child process whose data may grow by only `room` bytes; the
// child's exit status (0 when fn answered true), or -1 when it died or hung.
int in_child_with_little_memory(long room, const std::function<bool()>& fn) {
    const pid_t child = ::fork();
    if (child == 0) {
        // One thread: the child has none of the parent's workers.
        PixelParallel::set_thread_limit(1);
        const long base = data_bytes();
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(base + room);
        if (base < 0 || ::setrlimit(RLIMIT_DATA, &limit) != 0) {
            ::_exit(3);
        }
        ::_exit(fn() ? 0 : 1);
    }
    if (child < 0) {
        return -1;
    }
    for (int waited = 0; waited < 600; ++waited) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        ::usleep(100000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
}

}  // namespace

// A frame too large for the memory there is: no frame and a reason, whether
// the graph's own pixmap or the finished frame is the one that cannot be had.
TEST_F(RenderSceneTest, AFrameWhoseMemoryCannotBeHadGivesNoFrameAndSaysWhy) {
    enum Graph { nothing, opaque, with_alpha };
    for (Graph graph : {nothing, opaque, with_alpha}) {
        SCOPED_TRACE(graph);
        m_scene.reset(KRVScene::inq_unsetup_scene());
        m_scene->inq_cover_sheet()->set_aspect_ratio(4.0 / 3.0);
        m_root = add_output_node(*m_scene->inq_graph());
        if (graph == opaque) {
            add_opaque_fill(*m_scene->inq_graph(), m_root);
        } else if (graph == with_alpha) {
            add_red(rect(0, 0, 20000, 15000));
        }
        const int status = in_child_with_little_memory(256L << 20, [this] {
            RenderScene r(m_scene.get(), 20000, 15000, 1.0, 0, 0, 8, 0);
            r.set_view_transform(Matrix44());
            std::unique_ptr<KRVPixmap> frame(r.render_frame(1, nullptr));
            return frame == nullptr && r.inq_render_error().str() ==
                                           "not enough memory for a frame of 20000 x 15000 pixels";
        });
        EXPECT_EQ(status, 0);
    }
    // With memory to spare the same renderer gives a frame and no error.
    RenderScene small(m_scene.get(), 20, 15, 1.0, 0, 0, 8, 0);
    std::unique_ptr<KRVPixmap> frame(small.render_frame(1, nullptr));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->inq_is_valid());
    EXPECT_TRUE(small.inq_render_error().is_null());
}

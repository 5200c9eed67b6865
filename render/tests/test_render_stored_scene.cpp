// corvane over stored scenes: a scene is saved as a folder, loaded by the
// renderer's own loader, rendered through RenderScene and written. The
// graph is Output <- a solid card (a test node that fills whatever it is
// asked for with one colour, and is stored with the scene).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "compositor/core/CDataImage.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/CNodeOp.h"
#include "compositor/core/CNodeTypeRegistry.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/imagenodes/tests/ImageNodeFixtures.h"
#include "coversheet/CoverSheet.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/DLLInitialiser.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "render/CommandOutput.h"
#include "scene/KRVScene.h"
#include "xsheet/model/XSheet.h"

namespace {

CNodeDescriptor* card_desc = nullptr;

// A card of one colour that covers everything.
class RTestCard : public CNode {
  public:
    RTestCard() = default;
    explicit RTestCard(KRVIStream& is) : CNode(is) {
        double r = 0, g = 0, b = 0, a = 0;
        is >> r >> g >> b >> a;
        m_colour = KRVColour(r, g, b, a);
    }
    void storer(KRVOStream& os) override {
        CNode::storer(os);
        os << m_colour.inq_red() << m_colour.inq_green() << m_colour.inq_blue()
           << m_colour.inq_alpha();
    }
    static KRVObject* reader(KRVIStream& is) { return new RTestCard(is); }
    const ClassDescriptor* inq_class_descriptor() const override { return card_desc; }
    const char* class_name() const override { return "RTestCard"; }
    KRVString inq_name() const override { return KRVString("card"); }
    int inq_type() const override {
        static const int type = register_type(KRVString("RTestCard"));
        return type;
    }
    CNodeOp* new_nodeop(int output_channel) override;

    KRVColour m_colour{1.0, 0.0, 0.0, 1.0};
};

class RTestCardOp : public CNodeOp {
  public:
    using CNodeOp::CNodeOp;
    void init_data(AbortPanel*) override {
        auto* data = static_cast<CDataImage*>(inq_node_data());
        data->set_immediate_data(data->inq_image_ibbox_v(), colour().inq_alpha() >= 1.0);
    }
    void generate_data(AbortPanel*) override {
        auto* data = static_cast<CDataImage*>(inq_node_data());
        if (!data->inq_image_ibbox_v().is_empty()) {
            data->create_pixmap(colour(), data->inq_is_16_bps() ? kPixTypeRGBA16 : kPixTypeRGBA8);
        }
    }

  private:
    const KRVColour& colour() const { return static_cast<RTestCard*>(inq_node())->m_colour; }
};

CNodeOp* RTestCard::new_nodeop(int) {
    return new RTestCardOp(this);
}

CNode* make_card(CNodeGraph*, bool* more) {
    if (more != nullptr) {
        *more = false;
    }
    return new RTestCard();
}

void register_card() {
    static const bool done = [] {
        register_image_node_types();
        DLLInitialiser init;
        card_desc = new CNodeDescriptor("RTestCard", "CNode", &RTestCard::reader, -1, nullptr,
                                        "Test Card", 30, false, 0, 1, 100, &make_card);
        init.add(card_desc);
        init.static_link_setup();
        return true;
    }();
    (void)done;
}

class StoredSceneRender : public ::testing::Test {
  protected:
    void SetUp() override {
        register_card();
        std::string t = (std::filesystem::temp_directory_path() / "stored-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        m_dir = t;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Saves a scene of `length` frames with a 4/3 camera; with a card when
    // card is true.
    std::string save_scene(bool card, int length = 3) {
        std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
        scene->inq_cover_sheet()->set_aspect_ratio(4.0 / 3.0);
        scene->inq_xsheet()->set_length(length);
        CNodeGraph* graph = scene->inq_graph();
        CNodeRostrum* root = add_output_node(*graph);
        if (card) {
            auto* node = static_cast<RTestCard*>(card_desc->new_node(graph, nullptr));
            node->add_to_graph(graph);
            link(*graph, node, root);
        }
        const std::string path = (m_dir / "shot.scene").string();
        EXPECT_TRUE(scene->save_to_file(KRVString(path), true, false, false));
        return path;
    }

    int corvane(std::vector<std::string> words) {
        KRVTextOStream text;
        CommandOutput output;
        output.set_console(&text);
        std::vector<std::string> args = {"corvane", "image"};
        args.insert(args.end(), words.begin(), words.end());
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        int result = output.use_command_line_args(static_cast<int>(argv.size()), argv.data());
        if (result == 0) {
            result = output.perform_output();
        }
        m_text = text.inq_text();
        return result;
    }

    std::vector<unsigned> first_pixel(const std::string& path, int spp, int bits) {
        ImageFileAccess::invalidate(path);
        ImageFileInfo info;
        std::string message;
        EXPECT_TRUE(ImageFileAccess::open_image(path, info, message)) << message;
        std::vector<std::uint16_t> px(4);
        EXPECT_TRUE(ImageFileAccess::read_pixels(path, 0, 0, 0, 1, 1, spp, bits, px.data(),
                                                 sizeof(px[0]) * 4, message))
            << message;
        std::vector<unsigned> out;
        for (int s = 0; s < spp; ++s) {
            out.push_back(bits == 16 ? px[s] : reinterpret_cast<unsigned char*>(px.data())[s]);
        }
        return out;
    }

    std::filesystem::path m_dir;
    std::string m_text;
};

ImageFileInfo info_of(const std::string& path) {
    ImageFileAccess::invalidate(path);
    ImageFileInfo info;
    std::string message;
    EXPECT_TRUE(ImageFileAccess::open_image(path, info, message)) << message;
    return info;
}

}  // namespace

TEST_F(StoredSceneRender, ARedCardGivesPureRedFramesOfTheCameraShape) {
    const std::string scene = save_scene(true);
    const std::string out = (m_dir / "out").string();
    ASSERT_EQ(corvane({"-width", "400", "-tiffuncompressed", "-o", out, scene}), 0) << m_text;
    EXPECT_NE(m_text.find("Outputting from frame 1 to frame 3\n"), std::string::npos);
    for (const char* name : {"0001.tif", "0002.tif", "0003.tif"}) {
        const ImageFileInfo info = info_of(out + "/" + name);
        EXPECT_EQ(info.width, 400);
        EXPECT_EQ(info.height, 300);
        EXPECT_EQ(info.samples_per_pixel, 3);
        EXPECT_NEAR(info.dpi_x, 400.0 / 12.0, 0.01);
    }
    EXPECT_EQ(first_pixel(out + "/0002.tif", 3, 8), (std::vector<unsigned>{255, 0, 0}));
}

TEST_F(StoredSceneRender, WidthAloneFollowsTheStoredCameraAndSixteenBitsAreWritten) {
    const std::string scene = save_scene(true, 2);
    const std::string out = (m_dir / "deep").string();
    ASSERT_EQ(corvane({"-w", "800", "-tiff16", "-silent", "-o", out, "2", scene}), 0) << m_text;
    const ImageFileInfo info = info_of(out + "/0002.tif");
    EXPECT_EQ(info.width, 800);
    EXPECT_EQ(info.height, 600);
    EXPECT_EQ(info.file_bits_per_sample, 16);
    EXPECT_FALSE(std::filesystem::exists(out + "/0001.tif"));
    EXPECT_EQ(first_pixel(out + "/0002.tif", 3, 16), (std::vector<unsigned>{65535, 0, 0}));
}

TEST_F(StoredSceneRender, TransparentWithoutSourcesGivesClearFrames) {
    const std::string scene = save_scene(false);
    const std::string out = (m_dir / "clear").string();
    ASSERT_EQ(corvane({"-transparent", "-tiffu", "-silent", "-o", out, scene}), 0) << m_text;
    const ImageFileInfo info = info_of(out + "/0001.tif");
    EXPECT_EQ(info.samples_per_pixel, 4);
    EXPECT_EQ(first_pixel(out + "/0001.tif", 4, 8), (std::vector<unsigned>{0, 0, 0, 0}));
}

TEST_F(StoredSceneRender, RangePastTheEndAndMissingSceneCodes) {
    const std::string scene = save_scene(true, 3);
    EXPECT_EQ(corvane({"-silent", "-o", (m_dir / "o").string(), "2-4", scene}), 206);
    EXPECT_EQ(corvane({"-o", (m_dir / "o").string(), (m_dir / "none.scene").string()}), 205);
    EXPECT_EQ(m_text, "Failed to load scene '" + (m_dir / "none.scene").string() + "'.\n");
}

TEST_F(StoredSceneRender, CineonHalfAcademyWritesFilmSizedFrames) {
    const std::string scene = save_scene(true, 1);
    const std::string out = (m_dir / "film").string();
    ASSERT_EQ(corvane({"-cineon_half", "-academy_cineon", "-silent", "-o", out, scene}), 0)
        << m_text;
    const ImageFileInfo info = info_of(out + "/0001.cin");
    EXPECT_EQ(info.width, 1828);
    EXPECT_EQ(info.height, 1332);
}

// corvane over stored scenes: a scene is saved as a folder, loaded by the
// renderer's own loader, rendered through RenderScene and written. The
// graph is Output <- a solid card (a test node that fills whatever it is
// asked for with one colour, and is stored with the scene). A moving card
// covers only what lies left of 40 camera units x its time, the time being the
// frame, or the frame and a half while a second field is rendered.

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
#include "platform/rasterkit/PixelParallel.h"
#include "platform/splinelib/Fairing.h"
#include "render/CommandOutput.h"
#include "render/CommandOutputScene.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/model/XSheet.h"

namespace {

// Set once by register_card and null before that. Each card hands it out as its class descriptor
// and save_scene makes cards through it, so the fixture registers before either is needed.
CNodeDescriptor* card_desc = nullptr;

// A card of one colour that covers everything.
class RTestCard : public CNode {
  public:
    RTestCard() = default;
    // Reads the values in the order storer writes them: red, green, blue, alpha, then the moving
    // flag, after the base part. A change to one side needs the same change to the other, or a
    // loaded card takes one value for another.
    explicit RTestCard(KRVIStream& is) : CNode(is) {
        double r = 0, g = 0, b = 0, a = 0;
        is >> r >> g >> b >> a >> m_moving;
        m_colour = KRVColour(r, g, b, a);
    }
    void storer(KRVOStream& os) override {
        CNode::storer(os);
        os << m_colour.inq_red() << m_colour.inq_green() << m_colour.inq_blue()
           << m_colour.inq_alpha() << m_moving;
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
    bool m_moving = false;
};

class RTestCardOp : public CNodeOp {
  public:
    using CNodeOp::CNodeOp;
    // Passes the box it is asked for back whole, so the card fills any frame size; the flag beside
    // it depends on the colour's alpha being at least 1.
    void init_data(AbortPanel*) override {
        auto* data = static_cast<CDataImage*>(inq_node_data());
        data->set_immediate_data(data->inq_image_ibbox_v(), colour().inq_alpha() >= 1.0);
    }
    void generate_data(AbortPanel*) override {
        auto* data = static_cast<CDataImage*>(inq_node_data());
        if (data->inq_image_ibbox_v().is_empty()) {
            return;
        }
        // The pixmap takes the depth of the data, so a full red is 65535 in a 16-bit render and
        // 255 in an 8-bit one.
        KRVPixmap* p =
            data->create_pixmap(colour(), data->inq_is_16_bps() ? kPixTypeRGBA16 : kPixTypeRGBA8);
        if (static_cast<RTestCard*>(inq_node())->m_moving) {
            // Frame 2 gives time 2.0, and 2.5 while the half-frame flag is up; this flag is all
            // that sets the two fields apart for the card.
            const double time = data->inq_frameno() + (Fairing::inq_half_frame() ? 0.5 : 0.0);
            // The edge is mapped from camera units to view pixels, then counted from the box's
            // left side, because the pixmap starts there and not at the view's origin. At 720
            // across and time 2 the mapped edge is 360 + 80 = 440.
            const Vector2 at = data->inq_node_to_view_transform() * Vector2(40 * time, 0);
            const int edge = static_cast<int>(at.x) - data->inq_image_ibbox_v().x1();
            p->set_colour(KRVColour(0.0, 0.0, 0.0, 0.0),
                          IntRect(p->inq_height(), 0, edge, p->inq_width()));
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
    // The static's initialiser runs once in a process, so each test's SetUp can call this freely
    // and the card is registered a single time.
    static const bool done = [] {
        register_image_node_types();
        DLLInitialiser init;
        // Never deleted: cards go on handing the pointer out until the process ends.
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
        // A failed ASSERT here makes gtest skip the test body, so no test writes to an empty path.
        ASSERT_FALSE(m_folder.path().empty());
        m_dir = m_folder.path();
    }

    // Saves a scene of `length` frames with a 4/3 camera; with a card when
    // card is true.
    std::string save_scene(bool card, int length = 3, bool moving = false) {
        // The scene is freed on return, so what a test renders can only come from the saved
        // folder. With the 4/3 camera a width of 400 gives a height of 300.
        std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
        scene->inq_cover_sheet()->set_aspect_ratio(4.0 / 3.0);
        scene->inq_xsheet()->set_length(length);
        CNodeGraph* graph = scene->inq_graph();
        CNodeRostrum* root = add_output_node(*graph);
        if (card) {
            auto* node = static_cast<RTestCard*>(card_desc->new_node(graph, nullptr));
            // Set before the save: the flag reaches the renderer through storer and the reading
            // constructor, not through this node.
            node->m_moving = moving;
            node->add_to_graph(graph);
            link(*graph, node, root);
        }
        const std::string path = (m_dir / "shot.scene").string();
        EXPECT_TRUE(scene->save_to_file(KRVString(path), true, false, false));
        return path;
    }

    // Runs the command in this process on the given words, put after the program name and the word
    // image. The answer is the code of the argument parsing when that is not 0, else the code of
    // the rendering; what was printed is kept in m_text until the next run.
    int corvane(std::vector<std::string> words) {
        KRVTextOStream text;
        CommandOutput output;
        output.set_console(&text);
        std::vector<std::string> args = {"corvane", "image"};
        args.insert(args.end(), words.begin(), words.end());
        // The pointers go into the strings of args, so args must not grow or change after this.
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
            // At 8 bits the samples lie packed, two to each 16-bit element, so they are picked out
            // through a byte pointer; taken as px[s], 255, 0, 0 would come out wrong.
            out.push_back(bits == 16 ? px[s] : reinterpret_cast<unsigned char*>(px.data())[s]);
        }
        return out;
    }

    ScratchFolder m_folder;
    std::filesystem::path m_dir;
    std::string m_text;
};

// EXPECT does not stop the caller: after a failed open it gets the info as it stands and its own
// checks run too.
ImageFileInfo stored_info_of(const std::string& path) {
    ImageFileAccess::invalidate(path);
    ImageFileInfo info;
    std::string message;
    EXPECT_TRUE(ImageFileAccess::open_image(path, info, message)) << message;
    return info;
}

}  // namespace

// No transparency is asked for, and the files hold three samples. The resolution is that of a
// picture 12 inches across: 400 / 12 is about 33.33 dots per inch.
TEST_F(StoredSceneRender, ARedCardGivesPureRedFramesOfTheCameraShape) {
    const std::string scene = save_scene(true);
    const std::string out = (m_dir / "out").string();
    ASSERT_EQ(corvane({"-width", "400", "-tiffuncompressed", "-o", out, scene}), 0) << m_text;
    EXPECT_NE(m_text.find("Outputting from frame 1 to frame 3\n"), std::string::npos);
    for (const char* name : {"0001.tif", "0002.tif", "0003.tif"}) {
        const ImageFileInfo info = stored_info_of(out + "/" + name);
        EXPECT_EQ(info.width, 400);
        EXPECT_EQ(info.height, 300);
        EXPECT_EQ(info.samples_per_pixel, 3);
        EXPECT_NEAR(info.dpi_x, 400.0 / 12.0, 0.01);
    }
    EXPECT_EQ(first_pixel(out + "/0002.tif", 3, 8), (std::vector<unsigned>{255, 0, 0}));
}

// Only the width is given: 800 at the stored 4/3 shape makes 600 rows. The 2 before the scene's
// path asks for that frame alone, so 0001.tif must not be there.
TEST_F(StoredSceneRender, WidthAloneFollowsTheStoredCameraAndSixteenBitsAreWritten) {
    const std::string scene = save_scene(true, 2);
    const std::string out = (m_dir / "deep").string();
    ASSERT_EQ(corvane({"-w", "800", "-tiff16", "-silent", "-o", out, "2", scene}), 0) << m_text;
    const ImageFileInfo info = stored_info_of(out + "/0002.tif");
    EXPECT_EQ(info.width, 800);
    EXPECT_EQ(info.height, 600);
    EXPECT_EQ(info.file_bits_per_sample, 16);
    EXPECT_FALSE(std::filesystem::exists(out + "/0001.tif"));
    EXPECT_EQ(first_pixel(out + "/0002.tif", 3, 16), (std::vector<unsigned>{65535, 0, 0}));
}

// With no card the graph holds only the output node. Asking for transparency adds the fourth
// sample, and each of the four must be 0 where nothing was drawn.
TEST_F(StoredSceneRender, TransparentWithoutSourcesGivesClearFrames) {
    const std::string scene = save_scene(false);
    const std::string out = (m_dir / "clear").string();
    ASSERT_EQ(corvane({"-transparent", "-tiffu", "-silent", "-o", out, scene}), 0) << m_text;
    const ImageFileInfo info = stored_info_of(out + "/0001.tif");
    EXPECT_EQ(info.samples_per_pixel, 4);
    EXPECT_EQ(first_pixel(out + "/0001.tif", 4, 8), (std::vector<unsigned>{0, 0, 0, 0}));
}

// A range of 2 to 4 in a scene of 3 frames ends with 206, a scene that cannot be loaded with 205.
// The second run leaves out -silent, so its whole output can be compared with the message.
TEST_F(StoredSceneRender, RangePastTheEndAndMissingSceneCodes) {
    const std::string scene = save_scene(true, 3);
    EXPECT_EQ(corvane({"-silent", "-o", (m_dir / "o").string(), "2-4", scene}), 206);
    EXPECT_EQ(corvane({"-o", (m_dir / "o").string(), (m_dir / "none.scene").string()}), 205);
    EXPECT_EQ(m_text, "Failed to load scene '" + (m_dir / "none.scene").string() + "'.\n");
}

// The size comes from the film options and not from the camera: 1828 columns at 4/3 would make
// 1371 rows, and the file has 1332.
TEST_F(StoredSceneRender, CineonHalfAcademyWritesFilmSizedFrames) {
    const std::string scene = save_scene(true, 1);
    const std::string out = (m_dir / "film").string();
    ASSERT_EQ(corvane({"-cineon_half", "-academy_cineon", "-silent", "-o", out, scene}), 0)
        << m_text;
    const ImageFileInfo info = stored_info_of(out + "/0001.cin");
    EXPECT_EQ(info.width, 1828);
    EXPECT_EQ(info.height, 1332);
}

TEST_F(StoredSceneRender, InterlaceWeavesASecondFieldHalfAFrameLater) {
    const std::string scene = save_scene(true, 3, true);
    const std::string plain = (m_dir / "plain").string(), woven = (m_dir / "woven").string();
    // At 720 pixels across the view is one pixel per camera unit, so the
    // card's edge is at column 360 + 40 x time.
    ASSERT_EQ(corvane({"-width", "720", "-tiffu", "-silent", "-o", plain, "2", scene}), 0);
    ASSERT_EQ(corvane({"-width", "720", "-tiffu", "-interlace", "-o", woven, "2", scene}), 0)
        << m_text;
    EXPECT_NE(m_text.find("Rendering interlace frame 2.5\n"), std::string::npos);
    // The flag is shared by the whole process: left up, it would shift each later render by half a
    // frame.
    EXPECT_FALSE(Fairing::inq_half_frame());
    auto rows = [](const std::string& path) {
        ImageFileAccess::invalidate(path);
        ImageFileInfo info;
        std::string message;
        EXPECT_TRUE(ImageFileAccess::open_image(path, info, message)) << message;
        std::vector<unsigned char> px(720 * 2 * 3);
        EXPECT_TRUE(
            ImageFileAccess::read_pixels(path, 0, 0, 0, 720, 2, 3, 8, px.data(), 720 * 3, message));
        return px;
    };
    const std::vector<unsigned char> a = rows(plain + "/0002.tif");
    const std::vector<unsigned char> b = rows(woven + "/0002.tif");
    // Column 360 + 90: clear in the frame at time 2 (edge 80), covered at
    // time 2.5 (edge 100): row 0 is the first field, row 1 the second.
    const int x = 360 + 90;
    EXPECT_EQ(a[x * 3], 0);
    EXPECT_EQ(a[(720 + x) * 3], 0);
    EXPECT_EQ(b[x * 3], 0);
    EXPECT_EQ(b[(720 + x) * 3], 255);
    EXPECT_NE(a, b);
}

TEST_F(StoredSceneRender, FramesRenderedAtOnceOnCopiesMatchFramesRenderedOneByOne) {
    const std::string scene = save_scene(true, 6, true);
    std::unique_ptr<CommandOutputScene> loaded = CommandOutputScene::load(KRVString(scene));
    // The comparison below says something about copies only if the scene can be copied, so that is
    // settled first.
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->make_copy());
    auto frames_with = [&](int threads, const std::string& out) {
        // The limit outlives the call, so it is put back to 0 after the run for the tests that
        // follow.
        PixelParallel::set_thread_limit(threads);
        EXPECT_EQ(corvane({"-width", "240", "-silent", "-o", out, scene}), 0) << m_text;
        PixelParallel::set_thread_limit(0);
        std::vector<std::vector<unsigned char>> frames;
        for (int f = 1; f <= 6; ++f) {
            // KRVString(f, 4) writes the number in four digits, 1 as 0001, as the output files are
            // named.
            const std::string path = out + "/" + KRVString(f, 4).str() + ".tif";
            ImageFileAccess::invalidate(path);
            ImageFileInfo info;
            std::string message;
            std::vector<unsigned char> px(240 * 180 * 3);
            EXPECT_TRUE(ImageFileAccess::open_image(path, info, message)) << message;
            EXPECT_TRUE(ImageFileAccess::read_pixels(path, 0, 0, 0, 240, 180, 3, 8, px.data(),
                                                     240 * 3, message))
                << message;
            frames.push_back(px);
        }
        return frames;
    };
    const auto one = frames_with(1, (m_dir / "one").string());
    const auto four = frames_with(4, (m_dir / "four").string());
    for (int f = 0; f < 6; ++f) {
        EXPECT_EQ(one[f], four[f]) << "frame " << f + 1;
    }
    // The card moves: the frames differ, so a frame in the wrong file shows.
    EXPECT_NE(one[1], one[2]);
}

// Loading a scene makes its folder the current one: a copy must still find
// a scene named relative to where the run started.
TEST_F(StoredSceneRender, AnotherCopyOfASceneNamedByARelativePathIsRead) {
    save_scene(true, 2);
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
    std::unique_ptr<CommandOutputScene> loaded = CommandOutputScene::load(KRVString("shot.scene"));
    std::unique_ptr<CommandOutputScene> copy = loaded ? loaded->make_copy() : nullptr;
    // Put back before the assertions: a failing one leaves the test at once, and the process would
    // stay in a folder that belongs to this test.
    std::filesystem::current_path(start);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->inq_length(), 2);
}

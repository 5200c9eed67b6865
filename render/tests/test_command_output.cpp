// Rendering and writing frames with CommandOutput over a scene made in
// memory: sizes, ranges, the report, the writers and the result codes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/rasterkit/ColourManager.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "render/CommandOutput.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// What the scene was asked and how it answers.
struct FakeScene {
    // Frames count from 1, so the ranges in the tests end at 48: "46-" gives 46, 47 and 48, while
    // "49" is refused.
    int length = 48;
    // Width over height. A width of 800 with square pixels therefore gives a height of 800 / (4/3)
    // = 600.
    double ratio = 4.0 / 3.0;
    // quality and pigmora start at -1 so that a 0 handed to make_renderer can be told from no call
    // at all.
    int width = 0, height = 0, quality = -1, bits = 0, pigmora = -1;
    double pixel_aspect = 0;
    KRVColour background = KRVColour(0.0, 0.0, 0.0, 1.0);
    bool background_set = false;
    bool half_frame = false;
    std::vector<double> rendered;  // frame numbers, .5 for second fields
    int camera_views = 0;
    bool renderer_made = false;
    bool has_output_node = true;
    // The frame whose pixmap comes back invalid (its memory could not be
    // had), and the frame that gives none with a reason instead.
    int invalid_frame = 0;
    // Frame numbers start at 1, so the default 0 in this field and in invalid_frame matches no
    // rendered frame.
    int failing_frame = 0;
    // What each frame leaves out.
    std::map<int, std::vector<CommandOutputScene::Problem>> problems;
    // Set by render_frame and read by the error and problem queries, which take no frame number
    // and so answer for the latest render.
    int last_frame = 0;
};
// load_fake receives just a path, so the fake scene finds its settings and records through this
// pointer. The fixture sets it before a test and clears it afterwards.
FakeScene* g_scene = nullptr;

// Holds no state of its own: answers come from g_scene and calls are recorded there. A test can
// thus set up the scene before a run and read the results after it, whatever has become of this
// object.
class FakeOutputScene : public CommandOutputScene {
  public:
    int inq_length() const override { return g_scene->length; }
    double inq_camera_aspect_ratio() const override { return g_scene->ratio; }
    void make_renderer(int width, int height, double par, int quality, int, int bits,
                       int pigmora) override {
        g_scene->width = width;
        g_scene->height = height;
        g_scene->pixel_aspect = par;
        g_scene->quality = quality;
        g_scene->bits = bits;
        g_scene->pigmora = pigmora;
        g_scene->renderer_made = true;
    }
    void set_background_colour(const KRVColour& c) override {
        g_scene->background = c;
        g_scene->background_set = true;
    }
    void set_camera_view() override { ++g_scene->camera_views; }
    // A frame of the background colour with a red row at the frame's
    // number (second fields: green).
    KRVPixmap* render_frame(int frame) override {
        // Recorded before the failure checks below, so a frame that fails still counts as asked
        // for. The second field of frame 2 is stored as 2.5.
        g_scene->rendered.push_back(frame + (g_scene->half_frame ? 0.5 : 0.0));
        // Must be set before the early returns, because inq_render_error compares it with
        // failing_frame after a null result.
        g_scene->last_frame = frame;
        if (frame == g_scene->failing_frame) {
            return nullptr;
        }
        if (frame == g_scene->invalid_frame) {
            return new KRVPixmap(-1, -1, kPixTypeRGB8);
        }
        // The default background has alpha 1.0 and gives a pixmap without alpha; the alpha 0 set
        // for -transparent gives one with alpha.
        const bool alpha = g_scene->background.inq_alpha() < 0.998046875;
        // The depth follows the bits passed to make_renderer, and alpha selects between the two
        // types of each depth. The fake keeps no pointer to the pixmap, so it belongs to the
        // caller from here on.
        auto* p = new KRVPixmap(g_scene->width, g_scene->height,
                                g_scene->bits == 16 ? (alpha ? 8 : 9) : (alpha ? 0 : 1));
        p->set_colour(g_scene->background);
        p->set_colour(g_scene->half_frame ? KRVColour(0.0, 1.0, 0.0) : KRVColour(1.0, 0.0, 0.0));
        return p;
    }
    void set_half_frame(bool on) override { g_scene->half_frame = on; }
    // A reason is given just for failing_frame. After invalid_frame the string is empty, and the
    // run has to supply its own wording, "not enough memory for the frame".
    KRVString inq_render_error() const override {
        return g_scene->last_frame == g_scene->failing_frame ? KRVString("no memory left")
                                                             : KRVString();
    }
    std::vector<Problem> inq_frame_problems() const override {
        // Looked up with find rather than operator[], so asking about a frame without problems
        // adds no entry to the map.
        auto it = g_scene->problems.find(g_scene->last_frame);
        return it != g_scene->problems.end() ? it->second : std::vector<Problem>{};
    }
    bool inq_has_output_node() const override { return g_scene->has_output_node; }
};

// Stands in for reading a scene file. The path "missing" yields null, which the run turns into
// result 205; other paths yield a fake bound to g_scene.
std::unique_ptr<CommandOutputScene> load_fake(const KRVString& path) {
    if (path == "missing") {
        return nullptr;
    }
    return std::make_unique<FakeOutputScene>();
}

// Gives each test a fresh scene description and an empty scratch folder, and runs whole command
// lines through run(). m_scene lives for the whole test, so records such as rendered build up over
// several runs unless the test clears them.
class CommandOutputRun : public ::testing::Test {
  protected:
    void SetUp() override {
        g_scene = &m_scene;
        // An empty path means the scratch folder could not be made; the test must stop here, since
        // the file checks depend on it.
        ASSERT_FALSE(m_folder.path().empty());
        m_dir = m_folder.path();
    }
    void TearDown() override {
        g_scene = nullptr;
        // The colour manager is shared beyond this fixture, and runs with -gamma or -color change
        // it. Resetting both settings keeps one test's colours out of the next.
        inq_colour_manager()->set_output_gamma(0);
        inq_colour_manager()->set_output_profile_path("none");
    }

    // parse, then perform_output; the messages of both in m_text.
    int run(std::vector<std::string> words, const char* scene = "scene") {
        KRVTextOStream text;
        // A new object for each run, so options from an earlier command line do not carry over. It
        // is kept as a member so that a test can query it after the run, as the TV filter test
        // does.
        m_output = std::make_unique<CommandOutput>();
        m_output->set_console(&text);
        m_output->set_scene_loader(&load_fake);
        // The first two words take the places of the program name and the command; the options
        // follow and the scene comes last.
        std::vector<std::string> args = {"corvane", "image"};
        args.insert(args.end(), words.begin(), words.end());
        args.push_back(scene);
        // The pointers refer into the strings of args, so args must be complete before this loop.
        // Adding a word later could move the strings and leave argv dangling.
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        int result = m_output->use_command_line_args(static_cast<int>(argv.size()), argv.data());
        // A parse that returns non-zero ends the run with that code, and perform_output is not
        // called.
        if (result == 0) {
            result = m_output->perform_output();
        }
        // text is local while m_output lives on, so the console has to be pointed elsewhere before
        // this function returns.
        m_output->set_console(&coutp);
        m_text = text.inq_text();
        return result;
    }
    std::string frame(const char* name) const { return (m_dir / name).string(); }

    FakeScene m_scene;
    ScratchFolder m_folder;
    std::filesystem::path m_dir;
    // Destroyed with the fixture, after TearDown has cleared g_scene, so a fake scene still held
    // then must not use g_scene on its way out.
    std::unique_ptr<CommandOutput> m_output;
    std::string m_text;
};

ImageFileInfo info_of(const std::string& path) {
    // Tests write the same path again with another format or size, so what is known about the file
    // is invalidated before it is opened.
    ImageFileAccess::invalidate(path);
    ImageFileInfo info;
    std::string message;
    // A failed open is reported without stopping the test; the caller then gets info as open_image
    // left it, and its own checks may fail as well.
    EXPECT_TRUE(ImageFileAccess::open_image(path, info, message)) << path << ": " << message;
    return info;
}

}  // namespace

TEST_F(CommandOutputRun, WidthAloneFollowsTheCameraAndEveryFrameIsWritten) {
    m_scene.length = 3;
    ASSERT_EQ(run({"-width", "800", "-o", m_dir.string()}), 0);
    EXPECT_EQ(m_scene.width, 800);
    EXPECT_EQ(m_scene.height, 600);
    EXPECT_EQ(m_scene.quality, 0);
    EXPECT_EQ(m_scene.bits, 8);
    // The camera view is set once per frame, not once per run.
    EXPECT_EQ(m_scene.camera_views, 3);
    EXPECT_EQ(m_scene.rendered, (std::vector<double>{1, 2, 3}));
    const std::string expected =
        "Outputting from frame 1 to frame 3\n"
        "Output type: Rendered Frames\n"
        "Options: \n"
        "Width: 800.  \n"
        "Height: 600.  \n"
        "Pixel aspect ratio: 1.  \n"
        "Color Profile: none\n"
        "Rendering with 8 bits per channel.\n"
        "Output directory: " +
        m_dir.string() +
        "\n"
        "File type: tiff compressed\n"
        "Rendering frame 1\n"
        "Rendering frame 2\n"
        "Rendering frame 3\n";
    // The whole text is compared, so a change in the wording, order or spacing of the report must
    // be made here too, including the two spaces after the sizes.
    EXPECT_EQ(m_text, expected);
    for (const char* name : {"0001.tif", "0002.tif", "0003.tif"}) {
        ImageFileInfo info = info_of(frame(name));
        EXPECT_EQ(info.width, 800);
        EXPECT_EQ(info.height, 600);
        EXPECT_EQ(info.file_bits_per_sample, 8);
    }
    // Nothing but the frames is left in the folder (no temporary files).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 3);
}

TEST_F(CommandOutputRun, HeightAloneAndBothGivenSizes) {
    ASSERT_EQ(run({"-height", "300", "-par", "2", "-o", m_dir.string(), "1"}), 0);
    EXPECT_EQ(m_scene.width, 200);  // round(4/3 x 300 / 2)
    ASSERT_EQ(run({"-width", "101", "-o", m_dir.string(), "1"}), 0);
    EXPECT_EQ(m_scene.height, 76);  // 75.75 rounds up
    // With both sides given the camera ratio is not applied: 640 x 100 stays as it is.
    ASSERT_EQ(run({"-width", "640", "-height", "100", "-o", m_dir.string(), "1"}), 0);
    EXPECT_EQ(m_scene.width, 640);
    EXPECT_EQ(m_scene.height, 100);
    // With neither side given the size is 400 x 300 for this camera.
    ASSERT_EQ(run({"-o", m_dir.string(), "1"}), 0);
    EXPECT_EQ(m_scene.width, 400);
    EXPECT_EQ(m_scene.height, 300);
}

TEST_F(CommandOutputRun, RangesSelectTheirFramesAndBadRangesGive206) {
    struct Case {
        const char* range;
        std::vector<double> frames;
        int result;
    };
    // An open end runs to the last frame and an open start begins at frame 1. A range that reaches
    // past the end, such as 40-49 of 48 frames, is refused whole rather than cut to 40-48.
    const Case cases[] = {
        {"12-14", {12, 13, 14}, 0}, {"15", {15}, 0}, {"46-", {46, 47, 48}, 0}, {"-2", {1, 2}, 0},
        {"40-49", {}, 206},         {"49", {}, 206}, {"30-20", {}, 206},
    };
    for (const Case& c : cases) {
        m_scene.rendered.clear();
        EXPECT_EQ(run({"-o", m_dir.string(), "-silent", c.range}), c.result) << c.range;
        EXPECT_EQ(m_scene.rendered, c.frames) << c.range;
    }
    EXPECT_EQ(run({"-o", m_dir.string(), "49"}), 206);
    // This run is not silent, yet the text holds nothing else: the range is checked before the
    // report is printed.
    EXPECT_EQ(m_text, "Invalid range - output aborted.\n");
    m_scene.rendered.clear();
    // A word that does not parse as a range, such as "12x", selects the whole scene. Two frames
    // keep that run short.
    m_scene.length = 2;
    EXPECT_EQ(run({"-o", m_dir.string(), "-silent", "12x"}), 0);
    EXPECT_EQ(m_scene.rendered, (std::vector<double>{1, 2}));
}

TEST_F(CommandOutputRun, FailuresBeforeRenderingAndTheirCodes) {
    EXPECT_EQ(run({"-silent"}), 1);
    // The messages in this test appear although -silent is given, because they explain why the run
    // ended.
    EXPECT_EQ(m_text, "No output directory specified.\n");
    // A file where a folder of the path should be.
    write_text_file((m_dir / "plain").string(), "x");
    EXPECT_EQ(run({"-o", (m_dir / "plain" / "b").string()}), 1);
    EXPECT_EQ(m_text,
              "Failed to create output directory: " + (m_dir / "plain" / "b").string() + "\n");
    // Here the output path itself is an ordinary file, not just one of its parents.
    EXPECT_EQ(run({"-o", (m_dir / "plain").string()}), 1);
    EXPECT_EQ(run({"-silent", "-o", m_dir.string()}, "missing"), 205);
    EXPECT_EQ(m_text, "Failed to load scene 'missing'.\n");
    EXPECT_EQ(run({"-silent", "-o", m_dir.string(), "-color", "/no/such/profile.icc"}), 207);
    // rfind with position 0 matches at the start alone, so this checks the prefix and leaves the
    // reason after it open.
    EXPECT_EQ(m_text.rfind("Failed to initialise CMS: ", 0), 0u);
    EXPECT_TRUE(m_scene.rendered.empty());
}

TEST_F(CommandOutputRun, NoOutputRendersTheFirstFrameAndGives1) {
    // The range asks for 3 to 5, but -no_output stops after frame 3, and the result is 1 even
    // though the rendering worked.
    EXPECT_EQ(run({"-silent", "-no_output", "-o", m_dir.string(), "3-5"}), 1);
    EXPECT_EQ(m_scene.rendered, (std::vector<double>{3}));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir));
}

TEST_F(CommandOutputRun, WritersWriteTheirFormatsAtTheStatedSize) {
    struct Case {
        std::vector<std::string> options;
        const char* file;
        int width, height, bits;
    };
    // The two academy options differ in size: -ac gives 14 pixels less on each side than
    // -academy_cineon, 1814 x 1318 against 1828 x 1332. Without a size option the other writers
    // use 400 x 300.
    const Case cases[] = {
        {{"-tiffuncompressed"}, "0001.tif", 400, 300, 8},
        {{"-tiff16"}, "0001.tif", 400, 300, 16},
        {{"-tga"}, "0001.tga", 400, 300, 8},
        {{"-cineon_half", "-academy_cineon"}, "0001.cin", 1828, 1332, 10},
        {{"-cineon_half", "-ac"}, "0001.cin", 1814, 1318, 10},
    };
    for (const Case& c : cases) {
        // Several cases write the same name, so the folder is emptied to make sure that the file
        // examined comes from this case.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directory(m_dir);
        std::vector<std::string> words = c.options;
        words.insert(words.end(), {"-silent", "-o", m_dir.string(), "1"});
        ASSERT_EQ(run(words), 0) << c.file << " " << m_text;
        ImageFileInfo info = info_of(frame(c.file));
        EXPECT_EQ(info.width, c.width) << c.options[0];
        EXPECT_EQ(info.height, c.height) << c.options[0];
        EXPECT_EQ(info.file_bits_per_sample, c.bits) << c.options[0];
    }
}

TEST_F(CommandOutputRun, TransparentAsksForAClearBackground) {
    ASSERT_EQ(run({"-silent", "-transparent", "-tiffu", "-o", m_dir.string(), "1"}), 0);
    EXPECT_TRUE(m_scene.background_set);
    EXPECT_EQ(m_scene.background.inq_alpha(), 0.0);
    // The clear background makes the fake return a pixmap with alpha, and the fourth sample has to
    // reach the file.
    EXPECT_EQ(info_of(frame("0001.tif")).samples_per_pixel, 4);
    // The options are also accepted in shortened form: -tr, -al and -lo act as transparent,
    // aliased and lower quality.
    EXPECT_EQ(run({"-o", m_dir.string(), "-tr", "-al", "-lo", "1"}), 0);
    EXPECT_NE(m_text.find("Options: Aliased.  Transparent.  \nLower quality Pigmora.\n"),
              std::string::npos);
    EXPECT_EQ(m_scene.quality, 1);
    EXPECT_EQ(m_scene.pigmora, 1);
}

TEST_F(CommandOutputRun, InterlaceRendersASecondFieldAndWeavesIt) {
    ASSERT_EQ(run({"-interlace", "-tiffu", "-o", m_dir.string(), "2"}), 0);
    EXPECT_EQ(m_scene.rendered, (std::vector<double>{2, 2.5}));
    // The scene must be switched back to whole frames after the second field, or the next frame
    // would render half a frame late.
    EXPECT_FALSE(m_scene.half_frame);
    EXPECT_NE(m_text.find("TV interlace enabled (for smooth movement).\n"), std::string::npos);
    EXPECT_NE(m_text.find("Rendering frame 2\nRendering interlace frame 2.5\n"), std::string::npos);
    // Even rows are the first field (red), odd rows the second (green).
    std::vector<unsigned char> rows(400 * 2 * 3);
    std::string message;
    ImageFileInfo info2 = info_of(frame("0002.tif"));
    ASSERT_EQ(info2.width, 400);
    // Reads the top two rows of 400 pixels with 3 samples of 8 bits, so the second row starts at
    // byte 400 x 3 = 1200.
    ASSERT_TRUE(ImageFileAccess::read_pixels(frame("0002.tif"), 0, 0, 0, 400, 2, 3, 8, rows.data(),
                                             400 * 3, message));
    EXPECT_EQ(rows[0], 255);
    EXPECT_EQ(rows[1], 0);
    // The second row has red 0 and green 255, which shows that it was taken from the 2.5 render.
    EXPECT_EQ(rows[400 * 3], 0);
    EXPECT_EQ(rows[400 * 3 + 1], 255);
}

TEST_F(CommandOutputRun, TheTvFilterIsDroppedForVideoFilesEvenWhenSilent) {
    ASSERT_EQ(run({"-tv", "-yuv625", "-o", m_dir.string(), "1"}), 0);
    EXPECT_NE(m_text.find("-tv ignored - automatic for YUV or YIQ.\n"), std::string::npos);
    EXPECT_FALSE(m_output->inq_tv_filter());
    // -silent hides the message but must not change the outcome: the filter is still dropped.
    ASSERT_EQ(run({"-tv", "-yuv625", "-silent", "-o", m_dir.string(), "1"}), 0);
    EXPECT_FALSE(m_output->inq_tv_filter());
    ASSERT_EQ(run({"-tv", "-o", m_dir.string(), "1"}), 0);
    EXPECT_NE(m_text.find("TV filter enabled (interlace flicker removal).\n"), std::string::npos);
    EXPECT_TRUE(m_output->inq_tv_filter());
}

TEST_F(CommandOutputRun, GammaRendersSixteenBitsAndIsReported) {
    ASSERT_EQ(run({"-gamma", "2.5", "-o", m_dir.string(), "1"}), 0);
    // No 16-bit file type is asked for here; the gamma alone raises the render depth from 8 to 16.
    EXPECT_EQ(m_scene.bits, 16);
    EXPECT_NE(m_text.find("Gamma: 2.5\n"), std::string::npos);
    EXPECT_NE(m_text.find("Rendering with 16 bits per channel.\n"), std::string::npos);
    // The manager holds the inverse of the option's value: 2.5 is stored as 0.4.
    EXPECT_DOUBLE_EQ(inq_colour_manager()->inq_output_gamma(), 1.0 / 2.5);
}

TEST_F(CommandOutputRun, WriteFileCodes) {
    CommandOutput output;
    KRVTextOStream text;
    output.set_console(&text);
    KRVPixmap pixmap(8, 6, kPixTypeRGBA8);
    // write_file is called directly here, without a scene or a command line. Type -1 gives 1 and
    // the unsupported type 2 gives 213, and the two calls together print a single message.
    EXPECT_EQ(output.write_file(frame("a").c_str(), &pixmap, -1), 1);
    EXPECT_EQ(output.write_file(frame("a").c_str(), &pixmap, 2), 213);
    EXPECT_EQ(text.inq_text(), "Unsupported file format, cannot write file\n");
    // A folder that does not exist: the writer cannot make the file.
    EXPECT_EQ(output.write_file(frame("none/a").c_str(), &pixmap, CommandOutput::k_tiff), 208);
    // A pixmap without pixels.
    KRVPixmap empty;
    EXPECT_EQ(output.write_file(frame("b").c_str(), &empty, CommandOutput::k_tiff16), 215);
    EXPECT_EQ(output.write_file(frame("c").c_str(), &pixmap, CommandOutput::k_tiff), 0);
    // The 8-bit types are converted before writing; the 16-bit one is not.
    KRVPixmap deep(8, 6, kPixTypeRGBA16);
    EXPECT_EQ(output.write_file(frame("d").c_str(), &deep, CommandOutput::k_tga), 0);
    // The conversion changes the caller's pixmap in place: after writing, deep itself has 8 bits
    // per sample.
    EXPECT_EQ(deep.inq_bits_per_sample(), 8);
    // text is declared after output and so is destroyed first; output must not be left pointing at
    // it.
    output.set_console(&coutp);
}

TEST_F(CommandOutputRun, TheFirstWriterFailureStopsTheRunAndIsItsResult) {
    // A folder in the way of frame 3's file: its rename fails.
    std::filesystem::create_directory(m_dir / "0003.tif");
    EXPECT_EQ(run({"-silent", "-o", m_dir.string(), "1-40"}), 211);
    EXPECT_TRUE(std::filesystem::is_regular_file(m_dir / "0001.tif"));
    EXPECT_TRUE(std::filesystem::is_regular_file(m_dir / "0002.tif"));
    // The message has to name the final file, 0003.tif.
    EXPECT_NE(m_text.find("Failed to write '" + frame("0003.tif") + "'"), std::string::npos)
        << m_text;
    // Frames after the failure may have been under way, but the run stopped.
    EXPECT_LT(m_scene.rendered.size(), 40u);
}

TEST_F(CommandOutputRun, NestedOutputFoldersAreMade) {
    m_scene.length = 2;
    const std::filesystem::path deep = m_dir / "shots" / "seq1" / "frames";
    ASSERT_EQ(run({"-silent", "-o", deep.string()}), 0) << m_text;
    EXPECT_EQ(list_folder(deep.string()), "0001.tif 0002.tif");
    // A second run into the folders now there.
    EXPECT_EQ(run({"-silent", "-o", deep.string(), "1"}), 0) << m_text;
}

// Sizes are checked once the camera has settled the side that follows the
// other, and before the renderer is made: a refused size allocates nothing.
TEST_F(CommandOutputRun, FrameSizesOutOfRangeAreRefusedWith204BeforeRendering) {
    ScratchFolder home;
    ScopedEnv env("CELVAN_HOME", home.path().c_str());
    write_text_file(home / "Celvan.settings", "FrameMemoryMB=64\n");
    // Loads the settings again so that the 64 MB limit just written applies to the runs below.
    KRVDefaults::reload();
    struct Case {
        std::vector<std::string> options;
        int result;  // 1: accepted (-no_output renders one frame, writes none)
        const char* message;
    };
    // The side that follows is computed in floating point and checked before it becomes an
    // integer: 100 / (4/3) x 1e300 is reported as 7.5e+301 instead of overflowing. Memory is width
    // x height x 4 samples x bytes per sample x frames, rounded up to whole MB: 3000 x 3000 x 4 x
    // 1 x 2 is 72,000,000 bytes, or 68.7, told as 69. At 16 bits, 2100 x 2100 needs 67.3, told as
    // 68.
    const Case cases[] = {
        {{"-width", "100000"},
         204,
         "Frame size 100000 x 75000 (from -width 100000) is out of range: each side must be "
         "from 1 to 32768 pixels - output aborted.\n"},
        {{"-width", "100", "-par", "1e6"},
         204,
         "Frame size 100 x 75000000 (from -width 100 and -par 1e+06) is out of range: each "
         "side must be from 1 to 32768 pixels - output aborted.\n"},
        {{"-width", "100", "-par", "1e300"},
         204,
         "Frame size 100 x 7.5e+301 (from -width 100 and -par 1e+300) is out of range: each "
         "side must be from 1 to 32768 pixels - output aborted.\n"},
        {{"-width", "-20"},
         204,
         "Frame size -20 x -15 (from -width -20) is out of range: each side must be from 1 to "
         "32768 pixels - output aborted.\n"},
        {{"-height", "-1", "-width", "10"},
         204,
         "Frame size 10 x -1 (from -width 10 and -height -1) is out of range: each side must "
         "be from 1 to 32768 pixels - output aborted.\n"},
        // A side that rounds to nothing.
        {{"-height", "1", "-par", "1000"},
         204,
         "Frame size 0 x 1 (from -height 1 and -par 1000) is out of range: each side must be "
         "from 1 to 32768 pixels - output aborted.\n"},
        {{"-width", "32769", "-height", "1"},
         204,
         "Frame size 32769 x 1 (from -width 32769 and -height 1) is out of range: each side "
         "must be from 1 to 32768 pixels - output aborted.\n"},
        {{"-width", "32768", "-height", "1"}, 1, ""},
        {{"-width", "1", "-height", "32768"}, 1, ""},
        {{"-width", "1", "-height", "1"}, 1, ""},
        // Memory: two frames of 4 samples at the render depth (three when
        // interlacing) within the 64 MB of the setting.
        {{"-width", "2800", "-height", "2800"}, 1, ""},
        {{"-width", "3000", "-height", "3000"},
         204,
         "Frame size 3000 x 3000 (from -width 3000 and -height 3000) at 8 bits per channel "
         "needs 69 MB to render, more than the 64 MB of the setting FrameMemoryMB - output "
         "aborted.\n"},
        {{"-width", "2500", "-height", "2500", "-interlace"},
         204,
         "Frame size 2500 x 2500 (from -width 2500 and -height 2500) at 8 bits per channel "
         "needs 72 MB to render, more than the 64 MB of the setting FrameMemoryMB - output "
         "aborted.\n"},
        {{"-width", "2000", "-height", "2000", "-tiff16"}, 1, ""},
        {{"-width", "2100", "-height", "2100", "-gamma", "2"},
         204,
         "Frame size 2100 x 2100 (from -width 2100 and -height 2100) at 16 bits per channel "
         "needs 68 MB to render, more than the 64 MB of the setting FrameMemoryMB - output "
         "aborted.\n"},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& o : c.options) {
            label += o + " ";
        }
        // The records of the previous case must go, or an earlier accepted size would make a
        // refused one look as if it had rendered.
        m_scene.rendered.clear();
        m_scene.renderer_made = false;
        std::vector<std::string> words = c.options;
        // -silent keeps the report out of the text, so an accepted size leaves it empty while a
        // refusal is still printed.
        words.insert(words.end(), {"-silent", "-no_output", "-o", m_dir.string()});
        EXPECT_EQ(run(words), c.result) << label;
        EXPECT_EQ(m_text, c.message) << label;
        EXPECT_EQ(m_scene.renderer_made, c.result != 204) << label;
        EXPECT_EQ(m_scene.rendered.size(), c.result != 204 ? 1u : 0u) << label;
    }
    KRVDefaults::reload();
}

TEST_F(CommandOutputRun, AFrameWithoutMemoryEndsTheRunWith218NotAsAMissingImage) {
    struct Case {
        // A pointer to member lets one loop set either kind of failure: a pixmap that is invalid,
        // or none at all with a reason from the scene.
        int FakeScene::*frame;
        const char* message;
    };
    const Case cases[] = {
        {&FakeScene::invalid_frame, "Failed to render frame 3: not enough memory for the frame\n"},
        {&FakeScene::failing_frame, "Failed to render frame 3: no memory left\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directory(m_dir);
        // Both are cleared first, since the frame set by the previous case would otherwise still
        // fail in this one.
        m_scene.invalid_frame = m_scene.failing_frame = 0;
        m_scene.*c.frame = 3;
        m_scene.rendered.clear();
        EXPECT_EQ(run({"-silent", "-tiffu", "-o", m_dir.string(), "2-6"}),
                  CommandOutput::k_no_frame_memory);
        EXPECT_EQ(m_text, c.message);
        // Frames before the failure are whole on disk; none after it is made.
        EXPECT_EQ(list_folder(m_dir.string()), "0002.tif");
        // Frame 3 is listed because the fake records a frame before failing it; 4 to 6 are not
        // asked for.
        EXPECT_EQ(m_scene.rendered, (std::vector<double>{2, 3}));
    }
    // The same for the second field of an interlaced frame.
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directory(m_dir);
    m_scene.failing_frame = 0;
    m_scene.invalid_frame = 2;
    m_scene.rendered.clear();
    EXPECT_EQ(run({"-silent", "-interlace", "-o", m_dir.string(), "1-3"}),
              CommandOutput::k_no_frame_memory);
    // Frame 1 was written before the failure, and the run ends without leaving a file for frame 2
    // or going on to frame 3.
    EXPECT_EQ(list_folder(m_dir.string()), "0001.tif");
}

TEST_F(CommandOutputRun, ASceneWithoutAnOutputNodeGives217AndWritesNothing) {
    m_scene.has_output_node = false;
    for (bool silent : {false, true}) {
        std::vector<std::string> words = {"-o", m_dir.string()};
        if (silent) {
            words.insert(words.begin(), "-silent");
        }
        EXPECT_EQ(run(words), CommandOutput::k_no_output_node);
        // Told also when silent: it ends the run.
        EXPECT_EQ(m_text, "The scene 'scene' has no output node: there is nothing to render.\n");
        // The output node is checked before the renderer is made, so such a scene costs no render
        // memory.
        EXPECT_FALSE(m_scene.renderer_made);
        EXPECT_TRUE(m_scene.rendered.empty());
        EXPECT_TRUE(std::filesystem::is_empty(m_dir));
    }
}

TEST_F(CommandOutputRun, WhatAFrameLeavesOutIsToldOncePerFileAndTheFramesAreWritten) {
    m_scene.length = 4;
    const CommandOutputScene::Problem missing{KRVString("/d/a.tif"),
                                              KRVString("Failed to find image /d/a.tif")};
    const CommandOutputScene::Problem damaged{KRVString("/d/b.tif"),
                                              KRVString("Could not read '/d/b.tif': cut short")};
    // The same file failing later for another reason is still one file.
    const CommandOutputScene::Problem damaged_again{KRVString("/d/b.tif"),
                                                    KRVString("Could not read '/d/b.tif': x")};
    // Frame 1 reports a.tif. Frame 2 names it again and adds b.tif, so just b.tif is told. Frames
    // 3 and 4 bring files already told and print nothing more, because the file and not the
    // message decides what is new.
    m_scene.problems[1] = {missing};
    m_scene.problems[2] = {missing, damaged};
    m_scene.problems[3] = {damaged_again};
    m_scene.problems[4] = {missing};
    ASSERT_EQ(run({"-o", m_dir.string()}), 0) << m_text;
    // Skips the report of options at the top, whose text is covered by the first test.
    const std::string frames = m_text.substr(m_text.find("Rendering frame 1\n"));
    EXPECT_EQ(frames,
              "Rendering frame 1\n"
              "Failed to find image /d/a.tif\n"
              "Rendering frame 2\n"
              "Could not read '/d/b.tif': cut short\n"
              "Rendering frame 3\n"
              "Rendering frame 4\n");
    EXPECT_EQ(list_folder(m_dir.string()), "0001.tif 0002.tif 0003.tif 0004.tif");
    // -silent keeps them quiet: they do not end the run.
    ASSERT_EQ(run({"-silent", "-o", m_dir.string()}), 0);
    EXPECT_EQ(m_text, "");
}

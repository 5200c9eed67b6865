// The corvane program over scenes made with the node library: started as a
// process, as users and the batch plug-in start it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "compositor/null/NodeLibrary.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/RasterBuffer.h"
#include "programs/corvane/tests/CardScene.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/HostileImageFiles.h"
#include "tests/fixtures/ImageRefusal.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/ShellCommands.h"

namespace {

using ProgramRun = celvan_test::CommandRun;
using celvan_test::run_command;

// corvane with the arguments (each quoted), its standard output and status.
ProgramRun corvane(const std::vector<std::string>& args) {
    return run_command(celvan_test::quoted_command(celvan_test::build_path("bin/corvane"), args));
}

class CorvaneProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        NodeLibrary::register_families();
        ASSERT_FALSE(m_folder.path().empty());
        m_dir = m_folder.path();
    }

    // The card scene of the colour (see CardScene.h).
    std::string save_card_scene(const std::vector<double>& rgb, bool card = true, int length = 4,
                                const std::vector<std::string>& images = {}, bool output = true) {
        return corvane_test::save_card_scene(m_dir, {rgb, card, length, images, output});
    }

    // A 4 x 4 grey PNG, card_0001.png; its path, empty when it could not be
    // written.
    std::string write_card_png() {
        const std::string png = (m_dir / "card_0001.png").string();
        std::vector<std::uint8_t> pixels(4 * 4 * 3, 200);
        std::string message;
        const bool written = ImageFileAccess::write_image(
            "png", png, RasterBuffer(pixels.data(), 4, 4, 3, 8), {}, message);
        EXPECT_TRUE(written) << message;
        return written ? png : std::string();
    }

    ScratchFolder m_folder;
    std::filesystem::path m_dir;
};

std::vector<unsigned> pixel(const std::string& path, int x, int y, int spp) {
    ImageFileAccess::invalidate(path);
    ImageFileInfo info;
    std::string message;
    EXPECT_TRUE(ImageFileAccess::open_image(path, info, message)) << message;
    std::vector<unsigned char> px(4);
    EXPECT_TRUE(
        ImageFileAccess::read_pixels(path, 0, x, y, x + 1, y + 1, spp, 8, px.data(), 4, message))
        << message;
    return std::vector<unsigned>(px.begin(), px.begin() + spp);
}

}  // namespace

// Starting corvane loads the scene engine but not the image library, whose
// dependencies would make start-up several times slower: the library is
// opened only when a file is read or written through it.
TEST(CorvaneStartUp, LoadsNoImageLibraryUntilAFileNeedsIt) {
    const ProgramRun run = run_command("env LD_TRACE_LOADED_OBJECTS=1 '" +
                                       celvan_test::build_path("bin/corvane") + "'");
    const std::string& loaded = run.output;
    ASSERT_EQ(run.status, 0) << loaded;
    EXPECT_NE(loaded.find("liborvanestore.so"), std::string::npos) << loaded;
    EXPECT_NE(loaded.find("librasterkit.so"), std::string::npos) << loaded;
    for (const char* library : {"libOpenImageIO", "libpng", "libopenjp2", "libQt6"}) {
        EXPECT_EQ(loaded.find(library), std::string::npos) << library << " in:\n" << loaded;
    }
}

TEST_F(CorvaneProgram, ARedColourCardThroughTheCameraGivesPureRedFrames) {
    const std::string scene = save_card_scene({1.0, 0.0, 0.0});
    const std::string out = (m_dir / "out").string();
    const ProgramRun run =
        corvane({"image", "-width", "400", "-tiffuncompressed", "-o", out, scene});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Outputting from frame 1 to frame 4\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Width: 400.  \nHeight: 300.  \n"), std::string::npos);
    for (int f = 1; f <= 4; ++f) {
        const std::string file = out + "/000" + std::to_string(f) + ".tif";
        ImageFileInfo info;
        std::string message;
        ASSERT_TRUE(ImageFileAccess::open_image(file, info, message)) << message;
        EXPECT_EQ(info.width, 400);
        EXPECT_EQ(info.height, 300);
        EXPECT_NEAR(info.dpi_x, 100.0 / 3.0, 0.01);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{399, 299}, std::pair{200, 150}}) {
            EXPECT_EQ(pixel(file, x, y, 3), (std::vector<unsigned>{255, 0, 0})) << f;
        }
    }
}

TEST_F(CorvaneProgram, TransparentWithoutSourcesGivesClearFrames) {
    const std::string scene = save_card_scene({}, false, 2);
    const std::string out = (m_dir / "clear").string();
    const ProgramRun run =
        corvane({"image", "-transparent", "-tiffu", "-silent", "-o", out, scene});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(pixel(out + "/0002.tif", 5, 5, 4), (std::vector<unsigned>{0, 0, 0, 0}));
}

TEST_F(CorvaneProgram, ResultCodesReachTheExitStatus) {
    const std::string scene = save_card_scene({0.0, 0.0, 1.0});
    const std::string out = (m_dir / "codes").string();
    EXPECT_EQ(corvane({"image", "-silent", "-o", out, "3-9", scene}).status, 206);
    EXPECT_EQ(corvane({"video", "-o", out, scene}).status, 201);
    const ProgramRun ambiguous = corvane({"image", "-a", scene});
    EXPECT_EQ(ambiguous.status, 204);
    EXPECT_EQ(ambiguous.output,
              "Ambiguous argument -a: -alias or -academy or -academy_cineon Output aborted.\n");
    EXPECT_EQ(corvane({"image", "-o", out, (m_dir / "none").string()}).status, 205);
    EXPECT_EQ(corvane({"image", "-no_output", "-o", out, scene}).status, 1);
    EXPECT_EQ(corvane({"image"}).status, 204);
    const ProgramRun refs = corvane({"list_refs", "-1", scene});
    EXPECT_EQ(refs.status, 0) << refs.output;
}

TEST_F(CorvaneProgram, RangesRenderTheirFramesOnly) {
    const std::string scene = save_card_scene({0.0, 1.0, 0.0}, true, 20);
    const std::string out = (m_dir / "ranges").string();
    ASSERT_EQ(corvane({"image", "-silent", "-width", "40", "-o", out, "12-14", scene}).status, 0);
    ASSERT_EQ(corvane({"image", "-silent", "-width", "40", "-o", out, "19-", scene}).status, 0);
    const ProgramRun bad = corvane({"image", "-width", "40", "-o", out, "12x", "-silent", scene});
    EXPECT_EQ(bad.status, 0);
    EXPECT_EQ(bad.output, "Invalid argument: 12x ignored.\n");
    // 12x kept the default range: every frame.
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        (void)entry;
        ++count;
    }
    EXPECT_EQ(count, 20);
}

TEST_F(CorvaneProgram, FrameSizesOutOfRangeEndAt204NamingTheLimit) {
    const std::string scene = save_card_scene({1.0, 0.0, 0.0});
    const std::string out = (m_dir / "sizes").string();
    struct Case {
        std::vector<std::string> options;
        const char* names;
    };
    const Case cases[] = {
        {{"-width", "100000"}, "(from -width 100000)"},
        {{"-width", "100", "-par", "1e6"}, "(from -width 100 and -par 1e+06)"},
        {{"-height", "-3"}, "(from -height -3)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"image"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"-silent", "-o", out, scene});
        const ProgramRun run = corvane(args);
        EXPECT_EQ(run.status, 204) << run.output;
        EXPECT_NE(run.output.find(c.names), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("each side must be from 1 to 32768 pixels"), std::string::npos)
            << run.output;
    }
    EXPECT_TRUE(!std::filesystem::exists(out) || std::filesystem::is_empty(out));
}

TEST_F(CorvaneProgram, ASceneWithoutAnOutputNodeEndsAt217) {
    const std::string scene = save_card_scene({1.0, 0.0, 0.0}, true, 2, {}, false);
    const std::string out = (m_dir / "none").string();
    const ProgramRun run = corvane({"image", "-silent", "-o", out, scene});
    EXPECT_EQ(run.status, 217);
    EXPECT_EQ(run.output,
              "The scene '" + scene + "' has no output node: there is nothing to render.\n");
    EXPECT_TRUE(std::filesystem::is_empty(out));
}

// A missing drawing and a damaged one, held over every frame: each is told
// once, and every frame is written with the card that is there.
TEST_F(CorvaneProgram, UnreadableImagesAreToldOncePerFileAndTheFramesRender) {
    const std::string gone = (m_dir / "gone_0001.png").string();
    const std::string bad = (m_dir / "bad_0001.png").string();
    std::vector<std::uint8_t> pixels(4 * 4 * 3, 200);
    std::string message;
    ASSERT_TRUE(ImageFileAccess::write_image("png", gone, RasterBuffer(pixels.data(), 4, 4, 3, 8),
                                             {}, message))
        << message;
    write_text_file(bad, "\x89PNG not really");
    const std::string scene = save_card_scene({1.0, 0.0, 0.0}, true, 3, {gone, bad});
    std::filesystem::remove(gone);
    const std::string out = (m_dir / "frames").string();
    const ProgramRun run = corvane({"image", "-width", "80", "-tiffu", "-o", out, scene});
    ASSERT_EQ(run.status, 0) << run.output;
    auto count = [&](const std::string& text) {
        int n = 0;
        for (std::size_t at = run.output.find(text); at != std::string::npos;
             at = run.output.find(text, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("Failed to find image " + gone + "\n"), 1) << run.output;
    EXPECT_EQ(count("Could not read '" + bad + "': "), 1) << run.output;
    // Told with the first frame that needs them.
    EXPECT_LT(run.output.find("Rendering frame 1\n"), run.output.find("Failed to find image"));
    EXPECT_LT(run.output.find("Could not read"), run.output.find("Rendering frame 2\n"));
    for (const char* name : {"0001.tif", "0002.tif", "0003.tif"}) {
        EXPECT_EQ(pixel(out + "/" + name, 40, 30, 3), (std::vector<unsigned>{255, 0, 0})) << name;
    }
}

TEST_F(CorvaneProgram, NestedOutputFoldersAreMadeAndNoOutputGives1) {
    const std::string scene = save_card_scene({0.0, 0.0, 1.0}, true, 2);
    const std::string out = (m_dir / "a" / "b" / "c").string();
    const ProgramRun run = corvane({"image", "-silent", "-width", "40", "-o", out, scene});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(list_folder(out), "0001.tif 0002.tif");
    const std::string none = (m_dir / "x" / "y").string();
    EXPECT_EQ(corvane({"image", "-silent", "-no_output", "-o", none, scene}).status, 1);
    EXPECT_TRUE(std::filesystem::is_empty(none));
}

// Image files others handed us, each a scene's image: the GIFs claiming
// gigabytes ended corvane (134, the image library's exception) or stalled
// it for half a minute; the SGI file whose row overruns its image ended it
// in the library's assertion (134); the TIFF of an unknown compression and
// the Cineon files cut short or pointing outside themselves rendered
// silently as whatever memory held, the cut progressive JPEGs as a coarser
// picture. Each is now told once, with the reader's reason, and every
// frame renders with the card.
TEST_F(CorvaneProgram, HostileImagesAreToldWithTheirReasonAndTheFramesRender) {
    std::vector<std::string> images = {
        celvan_test::source_path("platform/rasterkit/tests/data/abort-3196.dpx"),
        celvan_test::source_path("platform/rasterkit/tests/data/slow-2050.dpx")};
    for (const hostile_images::File& f : hostile_images::files()) {
        const std::string path = (m_dir / f.name).string();
        ASSERT_TRUE(hostile_images::write_file(path, f.bytes));
        images.push_back(path);
    }
    const std::string scene = save_card_scene({0.0, 0.0, 1.0}, true, 2, images);
    const std::string out = (m_dir / "frames").string();
    const ProgramRun run = corvane({"image", "-width", "80", "-tiffu", "-o", out, scene});
    ASSERT_EQ(run.status, 0) << run.output;
    for (const std::string& image : images) {
        SCOPED_TRACE(image);
        const std::string message = image_refusal(image);
        ASSERT_FALSE(message.empty());
        const std::string line = message + "\n";
        const std::size_t first = run.output.find(line);
        EXPECT_NE(first, std::string::npos) << run.output;
        EXPECT_EQ(run.output.find(line, first + 1), std::string::npos) << run.output;
    }
    for (const char* name : {"0001.tif", "0002.tif"}) {
        EXPECT_EQ(pixel(out + "/" + name, 40, 30, 3), (std::vector<unsigned>{0, 0, 255})) << name;
    }
}

// A sound PNG carrying 400 compressed text chunks of 7.9 MB of zeros each
// held its reader the whole open limit while it inflated them, and was
// refused as "the image library stopped while decoding it": its text is
// never inflated now, and the frame shows its pixels.
TEST_F(CorvaneProgram, APngFullOfCompressedTextIsDrawnAsItIs) {
    const std::string png = (m_dir / "notes.png").string();
    ASSERT_TRUE(hostile_images::write_file(png, hostile_images::png_with_text_bombs()));
    const std::string scene = save_card_scene({0.0, 0.0, 1.0}, true, 1, {png});
    const std::string out = (m_dir / "frames").string();
    const ProgramRun run = corvane({"image", "-width", "720", "-tiffu", "-o", out, scene});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("Could not read"), std::string::npos) << run.output;
    // 256 pixels at 60 dpi: pixel for pixel in the middle of a 720 x 540 frame.
    for (auto [x, y] :
         {std::pair{0, 0}, std::pair{255, 0}, std::pair{17, 200}, std::pair{255, 255}}) {
        const unsigned v = hostile_images::text_bombs_sample(x, y);
        const std::vector<unsigned> want = {v, v, v};
        EXPECT_EQ(pixel(out + "/0001.tif", 232 + x, 142 + y, 3), want) << x << ", " << y;
    }
}

// corvane run over the suite's libraries taken from a folder that has no
// image library folder beside it (as in an install missing it): reading a
// PNG, which needs the reader process there, fails in the user's words (the
// reader's path and the system's reason only with -verbose), and writing
// Targa frames, which need the plug-in, fails naming it; the program
// neither crashes nor reports frames it did not write.
TEST_F(CorvaneProgram, WithoutTheImageLibraryPlugInItsFilesFailNamingIt) {
    const std::string png = write_card_png();
    ASSERT_FALSE(png.empty());
    const std::string scene = save_card_scene({1.0, 0.0, 0.0}, true, 2, {png});

    const std::filesystem::path lib = m_dir / "lib";
    std::filesystem::create_directory(lib);
    for (const auto& entry : std::filesystem::directory_iterator(celvan_test::build_path("lib"))) {
        if (entry.is_regular_file() && entry.path().extension() == ".so") {
            std::error_code ec;
            std::filesystem::create_hard_link(entry.path(), lib / entry.path().filename(), ec);
            if (ec) {
                std::filesystem::copy_file(entry.path(), lib / entry.path().filename());
            }
        }
    }
    ScopedEnv libraries("LD_LIBRARY_PATH", lib.c_str());
    const std::string plug_in = (lib / "celvan" / "imageio" / "oiioimagefiles.so").string();
    const std::string reader = (lib / "celvan" / "imageio" / "imagereader").string();
    // The file is named in the user's words; which reader program could not
    // be started, and why, only with -verbose.
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "-verbose" : "");
        const std::string out = (m_dir / (verbose ? "verbose" : "frames")).string();
        std::vector<std::string> args = {"image", "-width", "40", "-tga", "-o", out, scene};
        if (verbose) {
            args.insert(args.begin() + 1, "-verbose");
        }
        const ProgramRun run = corvane(args);
        EXPECT_NE(run.status, -1) << run.output;
        EXPECT_NE(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(plug_in), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Could not read '" + png +
                                  "': the image library's reader could not be started\n"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("The image library's reader " + reader +
                                  " cannot be started (") != std::string::npos,
                  verbose)
            << run.output;
        EXPECT_EQ(run.output.find(reader) != std::string::npos, verbose) << run.output;
        EXPECT_FALSE(std::filesystem::exists(out + "/0001.tga"));
    }
}

// corvane run in a folder holding files named as libraries it and its image
// reader load (as a folder of received files may): it loads none of them.
// Each is a real library of another name, which the dynamic linker would
// take and then complain of. The PNG is read and the frame written as
// anywhere else, and nothing is said of those files.
TEST_F(CorvaneProgram, LibrariesInTheWorkingFolderAreNeverLoaded) {
    const std::string png = write_card_png();
    ASSERT_FALSE(png.empty());
    const std::string scene = save_card_scene({1.0, 0.0, 0.0}, true, 1, {png});
    std::string stand_in;
    {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (stand_in.empty() && std::getline(maps, line)) {
            const std::size_t at = line.find('/');
            if (at != std::string::npos && line.find("/libz.so", at) != std::string::npos) {
                stand_in = line.substr(at);
            }
        }
    }
    ASSERT_FALSE(stand_in.empty()) << "no library to stand in found";
    const std::filesystem::path work = m_dir / "received";
    std::filesystem::create_directory(work);
    for (const char* name : {"libtiff.so.6", "libkrvlib.so", "libOpenImageIO.so.2.4",
                             "libOpenImageIO_Util.so.2.4", "libpng16.so.16"}) {
        std::filesystem::copy_file(stand_in, work / name);
    }
    const std::string out = (m_dir / "frames").string();
    const ProgramRun run = run_command(
        "cd '" + work.string() + "' && " +
        celvan_test::quoted_command(celvan_test::build_path("bin/corvane"),
                                    {"image", "-width", "40", "-tiff", "-o", out, scene}) +
        " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("required by"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Could not read"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(out + "/0001.tif")) << run.output;
}

// A render whose images and frames are all TIFFs never opens the image
// library's plug-in nor starts the process the library reads files in
// (libtiff reads and writes them): the dynamic linker's own account of the
// files it loads, in corvane and in any process it starts, shows neither
// them nor the library. A Targa frame, which the library writes, loads the
// plug-in into corvane. A PNG image starts the reader process, which
// decodes it without the library; a Targa image starts it too, and only
// that process loads the library.
TEST_F(CorvaneProgram, TiffImagesAndFramesNeitherLoadTheImageLibraryNorStartItsReader) {
    std::vector<std::string> images;
    for (int bits : {8, 16}) {
        const std::string tif = (m_dir / ("card" + std::to_string(bits) + "_0001.tif")).string();
        std::vector<std::uint8_t> pixels(4 * 4 * 4 * (bits / 8), 0);
        std::string message;
        ASSERT_TRUE(ImageFileAccess::write_image(
            "tiff", tif, RasterBuffer(pixels.data(), 4, 4, 4, bits), {}, message))
            << message;
        images.push_back(tif);
    }
    const std::string png = (m_dir / "card_0001.png").string();
    std::vector<std::uint8_t> grey(4 * 4, 0);
    std::string message;
    ASSERT_TRUE(ImageFileAccess::write_image("png", png, RasterBuffer(grey.data(), 4, 4, 1, 8), {},
                                             message))
        << message;
    const std::string tiff_scene = save_card_scene({0.0, 1.0, 0.0}, true, 2, images);
    const std::filesystem::path tiff_only = m_dir / "tiff_only.scene";
    std::filesystem::rename(tiff_scene, tiff_only);
    const std::filesystem::path png_scene = m_dir / "png.scene";
    std::filesystem::rename(save_card_scene({0.0, 1.0, 0.0}, true, 2, {png}), png_scene);
    // A 16-bit PNG in an 8-bit render is read without the library too.
    const std::string png16 = (m_dir / "deep_0001.png").string();
    std::vector<std::uint16_t> deep(4 * 4 * 4, 30000);
    ASSERT_TRUE(ImageFileAccess::write_image("png", png16, RasterBuffer(deep.data(), 4, 4, 4, 16),
                                             {}, message))
        << message;
    const std::filesystem::path png16_scene = m_dir / "png16.scene";
    std::filesystem::rename(save_card_scene({0.0, 1.0, 0.0}, true, 2, {png16}), png16_scene);
    const std::string tga = (m_dir / "card_0001.tga").string();
    ASSERT_TRUE(ImageFileAccess::write_image("targa", tga, RasterBuffer(grey.data(), 4, 4, 1, 8),
                                             {}, message))
        << message;
    const std::string tga_scene = save_card_scene({0.0, 1.0, 0.0}, true, 2, {tga});

    struct Case {
        const char* flag;
        std::string scene;
        const char* frame;
        bool plug_in;  // corvane opens the plug-in
        bool reader;   // corvane starts the reader process
        bool library;  // some process loads the image library
    };
    const Case cases[] = {
        {"-tiff", tiff_only.string(), "0002.tif", false, false, false},
        {"-tiffuncompressed", tiff_only.string(), "0002.tif", false, false, false},
        {"-tiff16", tiff_only.string(), "0002.tif", false, false, false},
        {"-tga", tiff_only.string(), "0002.tga", true, false, true},
        {"-tiff", png_scene.string(), "0002.tif", false, true, false},
        {"-tiff", png16_scene.string(), "0002.tif", false, true, false},
        {"-tiff", tga_scene, "0002.tif", false, true, true},
    };
    // Whether a line of the account holds each of the parts, in order.
    auto has_line = [](const std::string& output, std::initializer_list<const char*> parts) {
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            std::size_t at = 0;
            for (const char* part : parts) {
                at = line.find(part, at);
                if (at == std::string::npos) {
                    break;
                }
            }
            if (at != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " " + c.scene);
        const std::string out = (m_dir / ("frames" + std::to_string(++n))).string();
        // Each process writes its account to a file of its own: a reader's
        // standard error goes to corvane, not to the terminal.
        const std::filesystem::path account = m_dir / ("account" + std::to_string(n));
        std::filesystem::create_directory(account);
        const std::string command = "env LD_DEBUG=files LD_DEBUG_OUTPUT='" +
                                    (account / "ld").string() + "' '" +
                                    celvan_test::build_path("bin/corvane") + "' image -width 40 " +
                                    c.flag + " -o '" + out + "' '" + c.scene + "' 2>&1";
        const ProgramRun run = run_command(command);
        std::string output = run.output;
        for (const auto& entry : std::filesystem::directory_iterator(account)) {
            std::ifstream in(entry.path());
            output.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        ASSERT_EQ(run.status, 0) << output;
        EXPECT_TRUE(std::filesystem::exists(out + "/" + c.frame)) << output;
        // The account is there: the scene engine's library is in it.
        ASSERT_NE(output.find("librasterkit.so"), std::string::npos) << output;
        EXPECT_EQ(has_line(output, {"file=", "oiioimagefiles.so", "loaded by", "librasterkit.so"}),
                  c.plug_in)
            << output;
        EXPECT_EQ(has_line(output, {"initialize program: ", "/celvan/imageio/imagereader"}),
                  c.reader)
            << output;
        EXPECT_EQ(output.find("libOpenImageIO") != std::string::npos, c.library) << output;
    }
    // The frames hold the card.
    EXPECT_EQ(pixel((m_dir / "frames3" / "0001.tif").string(), 20, 15, 3),
              (std::vector<unsigned>{0, 255, 0}));
}

// corvane over a scene whose kvd header names another revision than this
// version writes: each single-bit flip of the revision digit. Flipped to a
// newer revision or to one no version writes, the scene renders from what
// this version understands of it, the warning names the kvd and the
// revision, and the folder keeps every byte.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "compositor/null/NodeLibrary.h"
#include "programs/corvane/tests/CardScene.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/NewerKvdRevisions.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// corvane with the arguments (each quoted): what it wrote to standard
// output and standard error, and its status (-1 when it did not exit).
std::pair<int, std::string> corvane_revision_run(const std::vector<std::string>& args) {
    std::string command = "'" + celvan_test::build_path("bin/corvane") + "'";
    for (const std::string& a : args) {
        command += " '" + a + "'";
    }
    command += " 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {-1, output};
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace

TEST(CorvaneSceneRevisions, EachFlipOfTheRevisionDigitIsNamedInTheWarningAndTheSceneRenders) {
    NodeLibrary::register_families();
    ScratchFolder dir;
    const std::string scene =
        corvane_test::save_card_scene(dir.path(), {{0.0, 0.0, 1.0}, true, 2, {}, true});
    const std::string kvd = scene + "/kvd";
    const std::string good = read_text_file(kvd);
    ASSERT_EQ(good.compare(0, 13, "celvan-kvd\t2\n"), 0);
    // What each flip of the digit "2" reads as: "3" and "6" a newer
    // version's revision, the others none that any version writes.
    const std::string newer = "was written by a newer version of the program (\"celvan-kvd\" ";
    const std::string unknown = "names a revision this version does not know (\"celvan-kvd\" ";
    const std::string named[8] = {
        newer + "revision 3)",           unknown + "revision \"0\")",
        newer + "revision 6)",           unknown + "revision \":\")",
        unknown + "revision \"\\x22\")", unknown + "revision \"\\x12\")",
        unknown + "revision \"r\")",     unknown + "revision \"\\xb2\")",
    };
    const std::vector<NewerKvdCase> cases = newer_kvd_cases(good, "Images");
    for (int bit = 0; bit < 8; ++bit) {
        const NewerKvdCase& c = cases[static_cast<std::size_t>(bit)];
        SCOPED_TRACE(c.what);
        write_text_file(kvd, c.text);
        const std::string out = dir / ("frames " + std::string(1, static_cast<char>('a' + bit)));
        const auto [status, output] =
            corvane_revision_run({"image", "-silent", "-width", "40", "-tiffu", "-o", out, scene});
        EXPECT_EQ(status, 0) << output;
        const std::string warning = "Warning: " + kvd + " " + named[bit] +
                                    "; this version reads what it understands and does not "
                                    "write it back.\n";
        // Given as each copy of the scene is loaded (the render's workers
        // load their own), and no other warning.
        EXPECT_NE(output.find(warning), std::string::npos) << output;
        for (std::size_t at = output.find("Warning"); at != std::string::npos;
             at = output.find("Warning", at + 1)) {
            EXPECT_EQ(output.compare(at, warning.size(), warning), 0) << output.substr(at);
        }
        EXPECT_TRUE(std::filesystem::exists(out + "/0001.tif"));
        EXPECT_TRUE(std::filesystem::exists(out + "/0002.tif"));
        EXPECT_EQ(read_text_file(kvd), c.text);
    }
    // This version's own header renders without a word.
    write_text_file(kvd, good);
    const auto [status, output] = corvane_revision_run(
        {"image", "-silent", "-width", "40", "-tiffu", "-o", dir / "frames", scene});
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("Warning"), std::string::npos) << output;
}

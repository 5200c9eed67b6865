// What the image library prints as it fails on a damaged file reaches the
// user only when asked for: corvane -verbose shows its last line below the
// program's own message; without it, neither its standard output nor its
// standard error carries the library's text.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "compositor/null/NodeLibrary.h"
#include "programs/corvane/tests/CardScene.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/HostileImageFiles.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// corvane's standard output and standard error together, and its status.
std::string corvane_output(const std::string& args, int& status) {
    const std::string command =
        "'" + celvan_test::build_path("bin/corvane") + "' " + args + " 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    const int raw = ::pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

}  // namespace

// The SGI file whose row overruns its image ends the library in an
// assertion. The frame is rendered without it and the file named in the
// program's words either way; the assertion's text is shown only with
// -verbose, as the library's.
TEST(CorvaneLibraryText, TheLibrarysLastLineIsShownOnlyWhenVerbose) {
    NodeLibrary::register_families();
    ScratchFolder dir;
    const std::string sgi = dir / "run.sgi";
    ASSERT_TRUE(hostile_images::write_file(sgi, hostile_images::sgi_long_run()));
    const std::string scene =
        corvane_test::save_card_scene(dir.path(), {{1.0, 0.0, 0.0}, true, 1, {sgi}, true});
    const std::string stopped =
        "Could not read '" + sgi + "': the image library stopped while decoding it\n";
    struct Case {
        const char* flags;
        bool names_file;     // the program's message is shown
        bool shows_library;  // and the library's last line below it
    };
    const Case cases[] = {
        {"", true, false},
        {"-verbose", true, true},
        {"-verbose -silent", false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const std::string out = dir / ("frames" + std::to_string(++n));
        int status = 0;
        const std::string output = corvane_output(
            std::string("image -width 40 -tiff ") + c.flags + " -o '" + out + "' '" + scene + "'",
            status);
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output.find(stopped) != std::string::npos, c.names_file) << output;
        const std::size_t said = output.find("The image library said: ");
        EXPECT_EQ(said != std::string::npos, c.shows_library) << output;
        // The library's text appears once, in that line, or not at all.
        const std::size_t assertion = output.find("Assertion");
        EXPECT_EQ(assertion != std::string::npos, c.shows_library) << output;
        if (said != std::string::npos && assertion != std::string::npos) {
            EXPECT_LT(said, assertion);
            EXPECT_EQ(output.find('\n', said), output.find('\n', assertion)) << output;
        }
    }
}

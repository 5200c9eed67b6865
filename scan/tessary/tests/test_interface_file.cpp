// Tessary's interface file when it is damaged: start-up stops with its alert
// and says on standard error which file and line are wrong; no dialog is
// built from it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "scan/tessary/SpliceInterface.h"
#include "scan/tessary/tests/TessaryTestSupport.h"
#include "tests/fixtures/BuildPaths.h"

namespace {

// The program's own description, beside its sources.
std::string shipped_description() {
    // Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives
    // an empty string, which the test checks for first.
    std::ifstream in(celvan_test::source_path("scan/tessary/Splice.nib"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The description with the first line holding `find` replaced by `by`;
// answers the line's number (0 when not found).
int change_line(std::string& text, const std::string& find, const std::string& by) {
    // Walks line by line, counting from 1. In "a\nb\nc" with find "b", the first line spans 0 to 1
    // and does not match; start moves to 2, number to 2, and 2 is returned.
    std::size_t start = 0;
    int number = 1;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack a newline; it then ends with the text.
        if (end == std::string::npos) {
            end = text.size();
        }
        // Compares the whole line, leading spaces included, so a line that merely contains the
        // text does not match.
        if (text.compare(start, end - start, find) == 0) {
            text.replace(start, end - start, by);
            return number;
        }
        start = end + 1;
        ++number;
    }
    return 0;
}

}  // namespace

TEST(TessaryInterfaceFile, ADamagedDescriptionStopsStartUpNamingTheFileAndLine) {
    const std::string original = shipped_description();
    ASSERT_FALSE(original.empty());
    struct Case {
        const char* name;
        const char* line;
        const char* by;
        const char* reason;
    };
    // Each case damages the same line. The second relies on dialog 351 having another control with
    // id 1023.
    const Case cases[] = {
        {"unknown control", "  check 1024 \"SeeThru\"", "  slider 1024 \"SeeThru\"",
         "unknown kind of control 'slider'"},
        {"duplicate id", "  check 1024 \"SeeThru\"", "  check 1023 \"SeeThru\"",
         "id 1023 is used twice in dialog 351"},
        {"damaged line", "  check 1024 \"SeeThru\"", "  check 1024 \"SeeThru",
         "a quoted text is not closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = original;
        const int line = change_line(text, c.line, c.by);
        // 0 means the shipped description no longer has this line; the case would then run on an
        // undamaged file.
        ASSERT_GT(line, 0);
        tsytest::ScopedSettings settings;
        ScratchFolder common;
        std::filesystem::create_directory(common / "tessary");
        const std::string path = common / "tessary/Splice.nib";
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before start-up reads it. The folder has to exist first, as a stream creates none.
        std::ofstream(path, std::ios::binary) << text;
        ScopedEnv env("CELVAN_COMMON_DIR", common.path().c_str());

        // The interface is held outside the application object, so one loaded earlier in this
        // process is dropped before start-up.
        SpliceInterface::unload();
        KRVAppTestHarness harness;
        tsytest::TestTessary app;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(harness.start(app));
        const std::string said = testing::internal::GetCapturedStderr();
        // The message has the form path:line: reason, with the line number change_line() returned.
        EXPECT_NE(said.find(path + ":" + std::to_string(line) + ": " + c.reason), std::string::npos)
            << said;
        ASSERT_EQ(harness.ui().inq_questions().size(), 1u);
        EXPECT_EQ(harness.ui().inq_questions()[0].message.str(),
                  "Failed to load nib file Splice.nib");
        EXPECT_EQ(app.exit_codes, std::vector<int>{1});
        EXPECT_EQ(SpliceInterface::inq_interface(), nullptr);
    }
}

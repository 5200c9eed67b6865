// Programs started by a program (the replay player, the browser): what they
// print goes to their log in the scratch folder, never to the terminal of
// the program that started them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AppTestFixtures.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "platform/panelkit/KRVApp_qt.h"
#include "platform/panelkit/ProcessLog.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Standard output and error of this process, sent into a file while alive.
class CapturedTerminal {
  public:
    explicit CapturedTerminal(const std::string& path) {
        std::fflush(stdout);
        std::fflush(stderr);
        m_out = dup(1);
        m_err = dup(2);
        std::FILE* f = std::fopen(path.c_str(), "w");
        dup2(fileno(f), 1);
        dup2(fileno(f), 2);
        std::fclose(f);
    }
    ~CapturedTerminal() {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(m_out, 1);
        dup2(m_err, 2);
        close(m_out);
        close(m_err);
    }

  private:
    int m_out = -1;
    int m_err = -1;
};

// The log once the started program wrote its last line ("done"): a state,
// waited for without counting on how long the program takes.
std::string log_when_done(const std::string& log) {
    for (int i = 0; i < 60000; ++i) {
        const std::string text = read_text(log);
        if (text.find("done\n") != std::string::npos) {
            return text;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return read_text(log);
}

}  // namespace

TEST(StartedPrograms, WriteIntoTheirLogAndNeverIntoTheTerminal) {
    AppScratchFolder folder;
    const std::string cache = folder.file("cache");
    fs::create_directories(cache);
    const char* old = std::getenv("XDG_CACHE_HOME");
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);

    KRVAppTestHarness harness;
    KRVApp_PBC portable;
    KRVApp windowed;
    struct Case {
        const char* what;
        std::function<bool(const KRVString&, const std::vector<KRVString>&)> start;
    };
    const Case cases[] = {
        {"portable", [&](const KRVString& p,
                         const std::vector<KRVString>& a) { return portable.start_process(p, a); }},
        {"windowed", [&](const KRVString& p,
                         const std::vector<KRVString>& a) { return windowed.start_process(p, a); }},
    };
    // A program of its own name, so that its log is its own.
    const std::string program = folder.file("talker");
    {
        std::ofstream script(program);
        script << "#!/bin/sh\necho \"out $1\"\necho \"err $1\" >&2\nread line\necho done\n";
    }
    fs::permissions(program, fs::perms::owner_all);
    const KRVString log = inq_process_log_path(KRVString(program));
    EXPECT_EQ(log.str(), inq_krv_scratch_directory().str() + "/talker.log");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string terminal = folder.file(std::string("terminal-") + c.what);
        std::string text;
        {
            CapturedTerminal captured(terminal);
            ASSERT_TRUE(c.start(KRVString(program), {KRVString(c.what)}));
            text = log_when_done(log.str());
        }
        // Each start makes the log anew; standard input is empty.
        EXPECT_EQ(text, std::string("out ") + c.what + "\nerr " + c.what + "\ndone\n");
        EXPECT_EQ(read_text(terminal), "");
    }
    setenv("XDG_CACHE_HOME", saved.c_str(), 1);
}

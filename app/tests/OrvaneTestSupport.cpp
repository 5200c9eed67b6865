/*
 * Gives the tests doubles of the program that note a call before answering it or passing it to the
 * base class, and an int edit that can be undone. The free functions do the file work: one empties
 * a scratch folder, one fills it by running the scene maker through the shell, and one reads a
 * folder back as bytes to compare. Another runs this same test binary as a child process and
 * collects its output.
 */
#include "OrvaneTestSupport.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/krvlib/KRVFileSystem.h"
#include "tests/fixtures/BuildPaths.h"

namespace fs = std::filesystem;

namespace orvanetest {

bool RecordingSubmit::submit_render_job(const KRVString& scene_path, const BatchSceneInfo& info) {
    ++jobs;
    path = scene_path;
    // Looked up during the call, because the file may be gone by the time the test reads the
    // result.
    path_existed = inq_file_exists(scene_path);
    info.inq_frame_range(&frames[0], &frames[1]);
    info.inq_selected_range(&selected[0], &selected[1]);
    info.inq_key_range(&keys[0], &keys[1]);
    return accept;
}

void TestOrvaneApp::request_exit(int code) {
    exit_codes.push_back(code);
    OrvaneApp::request_exit(code);
}

void TestOrvaneApp::orderfront_colour_prefs_panel() {
    ++colour_prefs_shown;
    if (open_colour_prefs) {
        OrvaneApp::orderfront_colour_prefs_panel();
    }
}

// The old value is read from the target here, so the edit must be made before the int changes.
// With the int at 3 and value 5, do_action writes 5 and do_opp_action puts 3 back.
SetIntEvt::SetIntEvt(int* target, int value)
    : ChangeEvt(nullptr, true), m_target(target), m_old(*target), m_new(value) {}

void SetIntEvt::do_opp_action() {
    *m_target = m_old;
}

void SetIntEvt::do_action() {
    *m_target = m_new;
}

std::string scratch_folder(const std::string& name) {
    // The program's own scratch folder: CTest gives the window tests and
    // their on-screen rerun, which may run at once, one each.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    fs::path base = cache != nullptr ? fs::path(cache) : fs::temp_directory_path();
    const fs::path folder = base / "scratch" / name;
    // Clears what an earlier run left; asking twice for one name therefore wipes the first
    // folder's files.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

std::string make_example_scene(const std::string& folder) {
    const std::string command = "'" + celvan_test::build_path("bin/make_example_scene") + "' '" +
                                folder + "' 64 48 > /dev/null";
    if (std::system(command.c_str()) != 0) {
        return std::string();
    }
    return folder + "/ball.scene";
}

int run_child_test(const std::string& test, const std::string& env, std::string& out) {
    // From "/": a test may have made a folder current and removed it since.
    const std::string command = "cd / && " + env + " /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=" + test + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    std::array<char, 256> buffer{};
    // A line longer than 255 characters arrives in pieces, which appending joins again. Text
    // already in out is kept.
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        out += buffer.data();
    }
    const int status = pclose(pipe);
    // A shell ended by a signal has no exit status, so it gives -1, as a failed popen does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            // Relative keys let snapshots of two different folders compare equal.
            files[fs::relative(entry.path(), folder).string()] = bytes.str();
        }
    }
    return files;
}

}  // namespace orvanetest

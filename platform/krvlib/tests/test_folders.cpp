// Where the suite keeps its files: which environment value wins, and the
// folders made on demand.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/krvlib/KRVFolders.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

// The tests set environment variables through ScopedEnv, ask the library for a folder, and compare
// the path, and in some cases also check that the folder now stands on disk. Expected answers
// change within one process, so the library has to look at the environment anew on each call. The
// ScopedEnv objects live in a loop body or a block of their own, which keeps one case's values out
// of the next.
TEST(Folders, UserSettingsFolderPrefersCelvanHomeThenXdgConfigThenHome) {
    struct Case {
        const char* celvan_home;
        const char* xdg_config;
        const char* home;
        const char* expected;
    };
    // CELVAN_HOME is used as it stands, while XDG_CONFIG_HOME gets "/celvan" added and HOME gets
    // "/.config/celvan". An empty value counts as not set, and a trailing slash is dropped before
    // joining: "/xdg/" gives "/xdg/celvan".
    const Case cases[] = {
        {"/studio/me", "/xdg", "/home/me", "/studio/me"},
        {"/studio/me/", nullptr, "/home/me", "/studio/me"},
        {nullptr, "/xdg", "/home/me", "/xdg/celvan"},
        {"", "/xdg/", "/home/me", "/xdg/celvan"},
        {nullptr, nullptr, "/home/me", "/home/me/.config/celvan"},
        // Relative values are not paths the XDG rules accept.
        {"rel/home", "rel/xdg", "/home/me", "/home/me/.config/celvan"},
    };
    for (const Case& c : cases) {
        ScopedEnv a("CELVAN_HOME", c.celvan_home);
        ScopedEnv b("XDG_CONFIG_HOME", c.xdg_config);
        ScopedEnv h("HOME", c.home);
        EXPECT_EQ(get_user_krv_directory().str(), c.expected)
            << (c.celvan_home ? c.celvan_home : "-") << " " << (c.xdg_config ? c.xdg_config : "-");
    }
}

TEST(Folders, CreatingTheUserFolderMakesEveryMissingLevel) {
    ScratchFolder tmp;
    ScopedEnv a("CELVAN_HOME", (tmp / "a/b/c").c_str());
    EXPECT_TRUE(create_user_krv_directory());
    EXPECT_TRUE(fs::is_directory(tmp / "a/b/c"));
    EXPECT_TRUE(create_user_krv_directory());  // already there is fine
}

TEST(Folders, ScratchAndScanDataFoldersAreMadeWhenAskedFor) {
    ScratchFolder tmp;
    {
        ScopedEnv cache("XDG_CACHE_HOME", (tmp / "cache").c_str());
        EXPECT_EQ(inq_krv_scratch_directory().str(), tmp / "cache/celvan");
        EXPECT_TRUE(fs::is_directory(tmp / "cache/celvan"));
    }
    {
        // With no cache variable the answer is built from HOME. That folder does not exist yet
        // either, so home, .cache and celvan all have to be made.
        ScopedEnv cache("XDG_CACHE_HOME", nullptr);
        ScopedEnv home("HOME", (tmp / "home").c_str());
        EXPECT_EQ(inq_krv_scratch_directory().str(), tmp / "home/.cache/celvan");
        EXPECT_TRUE(fs::is_directory(tmp / "home/.cache/celvan"));
    }
    ScopedEnv user("CELVAN_HOME", (tmp / "user").c_str());
    EXPECT_EQ(inq_krv_scan_data_directory().str(), tmp / "user/scan_data");
    EXPECT_TRUE(fs::is_directory(tmp / "user/scan_data"));
}

TEST(Folders, CommonTemporaryHomeAndProgramFolders) {
    {
        ScopedEnv common("CELVAN_COMMON_DIR", "/srv/celvan/");
        EXPECT_EQ(inq_krv_directory().str(), "/srv/celvan");
    }
    {
        ScopedEnv common("CELVAN_COMMON_DIR", nullptr);
        // The install's share folder, beside the lib folder holding krvlib.
        std::string dir = inq_krv_directory().str();
        // "/share/celvan" is 13 characters long, so this compares the tail alone; what comes
        // before depends on where the library is installed.
        EXPECT_EQ(dir.substr(dir.size() - 13), "/share/celvan") << dir;
    }
    {
        ScopedEnv tmp("TMPDIR", "/var/tmp");
        EXPECT_EQ(inq_krv_temp_directory().str(), "/var/tmp");
    }
    {
        ScopedEnv tmp("TMPDIR", nullptr);
        EXPECT_EQ(inq_krv_temp_directory().str(), "/tmp");
    }
    {
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(get_user_home_directory().str(), "/home/someone");
    }
    // /proc/self/exe is a link to the running program, so the expected folder is the one holding
    // this test program.
    EXPECT_EQ(inq_krv_program_directory().str(), fs::canonical("/proc/self/exe").parent_path());
}

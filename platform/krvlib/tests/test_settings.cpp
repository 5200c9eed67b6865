// Settings: per-program files in the user settings folder, defaults at each
// read, damaged files still read, writes that keep everything else.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/krvlib/KRVDefaults.h"
#include "tests/fixtures/BoundedRun.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// Each test gets its own settings folder and starts as no program.
class Settings : public ::testing::Test {
  protected:
    Settings() : home_env("CELVAN_HOME", home.path().c_str()) {
        // KRVDefaults is used through static calls, so its state outlives a test. The environment
        // variable is already set when this body runs, since members are built first.
        KRVDefaults::set_app_name(KRVString("Celvan"));
        KRVDefaults::reload();
    }
    // This body runs before the members are destroyed, so the reload happens while the scratch
    // folder still exists, and values held in memory do not leak into the next test.
    ~Settings() override { KRVDefaults::reload(); }

    std::string settings_file(const std::string& app) const { return home / (app + ".settings"); }

    // Keep this above home_env: members are built in the order of declaration, and home_env takes
    // its value from the path of this folder.
    ScratchFolder home;
    ScopedEnv home_env;
};

}  // namespace

TEST_F(Settings, UnsetKeysAnswerTheDefaultOfEachType) {
    KRVDefaults::set_app_name(KRVString("Orvane"));
    // The type of the default selects how the stored text is read: whole number, double, bool or
    // string.
    EXPECT_EQ(KRVDefaults::inq_default("AVIRate", 25), 25);
    EXPECT_EQ(KRVDefaults::inq_default("ChannelSelectTolerance", 10.0), 10.0);
    EXPECT_FALSE(KRVDefaults::inq_default("FullFilePathOnWindows", false));
    EXPECT_TRUE(KRVDefaults::inq_default("CameraShowCrosshair", true));
    EXPECT_EQ(KRVDefaults::inq_default("AVICodec", "MSVC"), "MSVC");
    // Asking for a value with a default does not store that default, so the key read above is
    // still unset.
    EXPECT_FALSE(KRVDefaults::inq_is_set("AVIRate"));
}

TEST_F(Settings, EachProgramKeepsItsOwnFileUnderCelvanHome) {
    KRVDefaults::set_app_name(KRVString("Orvane"));
    ASSERT_TRUE(KRVDefaults::set_default("AVIRate", 30));
    ASSERT_TRUE(KRVDefaults::set_default("ChannelSelectTolerance", 2.5));
    ASSERT_TRUE(KRVDefaults::set_default("FullFilePathOnWindows", true));
    ASSERT_TRUE(KRVDefaults::set_default("AVICodec", "DIVX"));
    EXPECT_EQ(KRVDefaults::inq_settings_path(), settings_file("Orvane"));

    KRVDefaults::set_app_name(KRVString("Pigmora"));
    // Orvane has just stored 30 under the same key; getting 25 shows that changing the program
    // name changes the file that is read.
    EXPECT_EQ(KRVDefaults::inq_default("AVIRate", 25), 25);
    ASSERT_TRUE(KRVDefaults::set_default("PeggingUnitType", 3));

    KRVDefaults::set_app_name(KRVString("Orvane"));
    KRVDefaults::reload();  // read back from the file, not from memory
    EXPECT_EQ(KRVDefaults::inq_default("AVIRate", 25), 30);
    EXPECT_EQ(KRVDefaults::inq_default("ChannelSelectTolerance", 10.0), 2.5);
    EXPECT_TRUE(KRVDefaults::inq_default("FullFilePathOnWindows", false));
    EXPECT_EQ(KRVDefaults::inq_default("AVICodec", "MSVC"), "DIVX");
    EXPECT_EQ(KRVDefaults::inq_default("PeggingUnitType", 1), 1);

    // Keys stand in the order in which they were first set, and a bool is written as a word, not
    // as 1.
    EXPECT_EQ(read_text_file(settings_file("Orvane")),
              "AVIRate=30\nChannelSelectTolerance=2.5\nFullFilePathOnWindows=true\n"
              "AVICodec=DIVX\n");
    EXPECT_EQ(read_text_file(settings_file("Pigmora")), "PeggingUnitType=3\n");
}

TEST_F(Settings, TheSettingsFolderIsMadeWhenMissing) {
    // Neither of the two folder levels exists yet, so the write has to create both before it can
    // place the file.
    ScopedEnv nested("CELVAN_HOME", (home / "deep/er").c_str());
    KRVDefaults::set_app_name(KRVString("Folvane"));
    ASSERT_TRUE(KRVDefaults::set_default("SaveScannerSettings", true));
    EXPECT_EQ(read_text_file(home / "deep/er/Folvane.settings"), "SaveScannerSettings=true\n");
}

TEST_F(Settings, MalformedLinesAreSkippedWithAWarningAndTheRestReads) {
    write_text_file(settings_file("Orvane"),
                    "# written by hand\n"
                    "AVIRate=12\n"
                    "this line has no equals sign\n"
                    "=no key\n"
                    "\n"
                    "  PrintFullPath = 1  \r\n"
                    "AVICodec=with = inside\n");
    KRVDefaults::set_app_name(KRVString("Orvane"));
    ::testing::internal::CaptureStderr();
    // The first read after the name change loads the file, so the warnings about its lines appear
    // during this call and not at set_app_name.
    EXPECT_EQ(KRVDefaults::inq_default("AVIRate", 25), 12);
    std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("line 3: no '=' in the line; the line is skipped."), std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("line 4: no key before '='"), std::string::npos) << warnings;
    // The blanks around key and value and the carriage return are trimmed; otherwise neither the
    // key would match nor the value read as a number.
    EXPECT_EQ(KRVDefaults::inq_default("PrintFullPath", 0), 1);
    // The line is split at its first equals sign, so later ones belong to the value.
    EXPECT_EQ(KRVDefaults::inq_default("AVICodec", ""), "with = inside");
}

TEST_F(Settings, ValuesThatDoNotReadAsTheTypeGiveTheDefaultAndOneWarning) {
    write_text_file(settings_file("Orvane"),
                    "AVIRate=fast\nTolerance=1.5x\nFlag=maybe\nBig=99999999999\n"
                    "Yes=yes\nOff=OFF\nNumberFlag=2\nPlus=+7\nWhole=4\n");
    KRVDefaults::set_app_name(KRVString("Orvane"));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(KRVDefaults::inq_default("AVIRate", 25), 25);
    EXPECT_EQ(KRVDefaults::inq_default("AVIRate", 25), 25);
    // The whole text has to be a number; 1.5x is not cut down to 1.5.
    EXPECT_EQ(KRVDefaults::inq_default("Tolerance", 10.0), 10.0);
    EXPECT_TRUE(KRVDefaults::inq_default("Flag", true));
    // 99999999999 is beyond the largest 32-bit int, 2147483647, so the default is given instead of
    // a wrapped or clipped number.
    EXPECT_EQ(KRVDefaults::inq_default("Big", 5), 5);
    std::string warnings = ::testing::internal::GetCapturedStderr();
    // The first and last match are at the same place only if the text occurs once, or not at all,
    // which the next check rules out. The second read of AVIRate therefore gave no new warning.
    EXPECT_EQ(warnings.find("AVIRate=fast"), warnings.rfind("AVIRate=fast")) << warnings;
    EXPECT_NE(warnings.find("the setting AVIRate=fast is not a whole number"), std::string::npos)
        << warnings;

    EXPECT_TRUE(KRVDefaults::inq_default("Yes", false));
    EXPECT_FALSE(KRVDefaults::inq_default("Off", true));
    // A number other than zero reads as true, and the words for a bool are accepted in capitals as
    // well.
    EXPECT_TRUE(KRVDefaults::inq_default("NumberFlag", false));
    EXPECT_EQ(KRVDefaults::inq_default("Plus", 0), 7);
    EXPECT_EQ(KRVDefaults::inq_default("Whole", 0.0), 4.0);
}

TEST_F(Settings, WritingAKeyKeepsCommentsOtherKeysAndLinesItCannotRead) {
    write_text_file(settings_file("Orvane"),
                    "# studio defaults\nAVIRate=12\nnot a setting\nAutoLayout=1\nAVIRate=13\n");
    KRVDefaults::set_app_name(KRVString("Orvane"));
    ::testing::internal::CaptureStderr();
    // The key stands in the file twice, as 12 and 13. The write puts 24 in place of the first and
    // drops the second, so one line is left for the key.
    ASSERT_TRUE(KRVDefaults::set_default("AVIRate", 24));
    // A key that is not in the file yet goes to its end.
    ASSERT_TRUE(KRVDefaults::set_default("PrintFullPath", 1));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_text_file(settings_file("Orvane")),
              "# studio defaults\nAVIRate=24\nnot a setting\nAutoLayout=1\nPrintFullPath=1\n");
    EXPECT_EQ(KRVDefaults::inq_default("AVIRate", 0), 24);

    ASSERT_TRUE(KRVDefaults::remove_default("AutoLayout"));
    EXPECT_EQ(KRVDefaults::inq_default("AutoLayout", 0), 0);
    EXPECT_EQ(read_text_file(settings_file("Orvane")),
              "# studio defaults\nAVIRate=24\nnot a setting\nPrintFullPath=1\n");
    // The temporary file of each write was renamed away.
    EXPECT_EQ(list_folder(home.path()), "Orvane.settings");
}

TEST_F(Settings, AWriteKeepsChangesAnotherProgramMadeToOtherKeys) {
    KRVDefaults::set_app_name(KRVString("Orvane"));
    ASSERT_TRUE(KRVDefaults::set_default("AVIRate", 24));
    // Another Orvane stores a key after this one read the file.
    write_text_file(settings_file("Orvane"), "AVIRate=24\nAutoLayout=1\n");
    // The copy in memory knows only AVIRate at this point. The write has to read the file again
    // before saving, or it would erase AutoLayout.
    ASSERT_TRUE(KRVDefaults::set_default("PrintFullPath", 1));
    EXPECT_EQ(read_text_file(settings_file("Orvane")),
              "AVIRate=24\nAutoLayout=1\nPrintFullPath=1\n");
    EXPECT_EQ(KRVDefaults::inq_default("AutoLayout", 0), 1);
}

TEST_F(Settings, KeysAndValuesThatCannotBeStoredAreRefused) {
    KRVDefaults::set_app_name(KRVString("Orvane"));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(KRVDefaults::set_default("", 1));
    // Stored as A=B=1, this would read back as key A with the value B=1. A key starting with #
    // would read back as a comment, and a line break would split the entry in two.
    EXPECT_FALSE(KRVDefaults::set_default("A=B", 1));
    EXPECT_FALSE(KRVDefaults::set_default("#comment", 1));
    EXPECT_FALSE(KRVDefaults::set_default("Two\nLines", 1));
    EXPECT_FALSE(KRVDefaults::set_default("Text", "two\nlines"));
    // The division gives infinity, which is refused as a value.
    EXPECT_FALSE(KRVDefaults::set_default("Ratio", 1.0 / 0.0));
    std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("cannot be stored"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(settings_file("Orvane")));
}

TEST_F(Settings, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
    // These contents are 214 bytes long, and the new ones would be as long, well over the 64-byte
    // limit set below.
    const std::string old = "AVIRate=12\n# " + std::string(200, '-') + "\n";
    write_text_file(settings_file("Orvane"), old);
    KRVDefaults::set_app_name(KRVString("Orvane"));
    ASSERT_EQ(KRVDefaults::inq_default("AVIRate", 25), 12);

    // Writing past a file-size limit fails even for root: the new contents
    // cannot be written whole, as on a full disk.
    struct sigaction ignore {};
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that set_default can handle.
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again without special rights.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept until limit and signal are restored, because a failure message sent to a
    // log file would fall under the same limit.
    bool stored = KRVDefaults::set_default("AVIRate", 24);
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(stored);
    EXPECT_EQ(read_text_file(settings_file("Orvane")), old);
    EXPECT_EQ(list_folder(home.path()), "Orvane.settings");
    // The value in memory must not run ahead of the file: after the failed write it is still 12,
    // not 24.
    EXPECT_EQ(KRVDefaults::inq_default("AVIRate", 25), 12);
}

TEST_F(Settings, ColoursReadBackAndMalformedOnesGiveTheDefault) {
    const KRVColour fallback(0.1, 0.2, 0.3);
    EXPECT_EQ(KRVDefaults::inq_default("BackColour", fallback), fallback);
    // These components are exact in binary, so they can be compared for equality after the trip
    // through text.
    ASSERT_TRUE(KRVDefaults::set_default("BackColour", KRVColour(0.25, 0.5, 1.0, 0.75)));
    KRVDefaults::reload();
    EXPECT_EQ(KRVDefaults::inq_default("BackColour", fallback), KRVColour(0.25, 0.5, 1.0, 0.75));
    struct Case {
        const char* text;
        bool reads;
    };
    for (const Case& c : {Case{"1 0 0", true}, Case{"0 0", false}, Case{"0 0 0 1 1", false},
                          Case{"0 2 0", false}, Case{"red", false}, Case{"0 0 0 x", false}}) {
        // The string form stores any text that fits on one line; whether it is a colour is decided
        // only when it is read as one.
        ASSERT_TRUE(KRVDefaults::set_default("C", c.text));
        KRVDefaults::reload();
        // No text in the table spells the fallback colour, so getting the fallback means that the
        // text was rejected.
        EXPECT_EQ(KRVDefaults::inq_default("C", fallback) == fallback, !c.reads) << c.text;
    }
}

TEST_F(Settings, ASettingsFileThatIsNoRegularFileGivesDefaultsWithoutWaiting) {
    // Opening a named pipe for reading normally waits until someone opens it for writing, so a
    // plain open would hang here. That is why the check runs under a bound.
    ASSERT_EQ(::mkfifo(settings_file("Orvane").c_str(), 0600), 0);
    int result = run_bounded(
        [] {
            KRVDefaults::set_app_name(KRVString("Orvane"));
            testing::internal::CaptureStderr();
            int rate = KRVDefaults::inq_default("AVIRate", 25);
            bool stored = KRVDefaults::set_default("AVIRate", 30);
            std::string err = testing::internal::GetCapturedStderr();
            bool named = err.find(".settings: it is not a regular file") != std::string::npos;
            // All three conditions are folded into one number, 0 for success, which is compared
            // outside the bounded run.
            return rate == 25 && !stored && named ? 0 : 1;
        },
        5);
    EXPECT_EQ(result, 0);
    // The refused write must not have renamed a regular file over the pipe.
    EXPECT_EQ(std::filesystem::status(settings_file("Orvane")).type(),
              std::filesystem::file_type::fifo);
}

TEST_F(Settings, ASettingsFileKeptElsewhereBehindALinkIsRead) {
    ScratchFolder elsewhere;
    write_text_file(elsewhere / "shared.settings", "AVIRate=24\n");
    // The check for a regular file has to look at the target of the link, not at the link itself,
    // or this setup would be refused like the pipe.
    std::filesystem::create_symlink(elsewhere / "shared.settings", settings_file("Orvane"));
    KRVDefaults::set_app_name(KRVString("Orvane"));
    EXPECT_EQ(KRVDefaults::inq_default("AVIRate", 25), 24);
}

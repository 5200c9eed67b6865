// Reporting: program errors with their source and line, log lines, the
// console, error objects and the text streams they are written on.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/krvlib/KRVConsole.h"
#include "platform/krvlib/KRVError.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVTextOStream.h"

namespace {

// An error kind as the evaluator defines them.
class TMissingImageError : public KRVError {
  public:
    // The optional counter lives outside the object, so a test can still read it once the error
    // has been destroyed.
    explicit TMissingImageError(const char* name, int* deleted = nullptr)
        : KRVError(100, 200), name(name), deleted(deleted) {}
    TMissingImageError(const TMissingImageError&) = default;
    ~TMissingImageError() override {
        if (deleted != nullptr) {
            ++*deleted;
        }
    }
    KRVString inq_description() const override { return KRVString("Failed to find image ") + name; }
    // The copy takes the counter pointer along too, so an original and its clone would both count
    // their destruction in the same place.
    TMissingImageError* clone() const override { return new TMissingImageError(*this); }

    KRVString name;
    int* deleted;
};

}  // namespace

TEST(Reporting, ReportErrorWritesOurSourceAndLineThenTheCallersText) {
    ::testing::internal::CaptureStderr();
    KRV_REPORT_ERROR() << "Program error.\n";
    // The line number is matched as a pattern, so that moving this test within the file does not
    // break it.
    std::string text = ::testing::internal::GetCapturedStderr();
    // The source tree's own prefix and the extension are left out.
    EXPECT_TRUE(std::regex_match(
        text, std::regex("platform/krvlib/tests/test_reporting, line [0-9]+: Program error\\.\n")))
        << text;

    ::testing::internal::CaptureStderr();
    // A path outside the source tree keeps its folders and loses only its extension.
    report_error("/elsewhere/src/CNodeChannel.cpp", 188)
        << "Can not make new node (null function): "
        << "Blur"
        << ".\n";
    // A null source name is replaced by fixed words, and the line number is still written.
    report_error(nullptr, 3) << "x\n";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "/elsewhere/src/CNodeChannel, line 188: Can not make new node (null function): "
              "Blur.\nunknown source, line 3: x\n");
}

TEST(Reporting, SyslogFormatsLikePrintfOnStandardError) {
    ::testing::internal::CaptureStderr();
    // The leading number, 1 here and 3 below, does not appear in the expected text; formatting
    // starts with the second argument.
    krv_syslog(1, "Depth exceed searching for macros (%s).\n", "/shows/macros");
    krv_syslog(3, "%d%%\n", 50);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Depth exceed searching for macros (/shows/macros).\n50%\n");
}

TEST(Reporting, ErrorsCarryTwoNumbersDescribeThemselvesAndClone) {
    KRVError plain(32, 400);
    EXPECT_EQ(plain.inq_code(), 32);
    EXPECT_EQ(plain.inq_second_value(), 400);
    EXPECT_EQ(plain.inq_description(), "Error 32, 400");
    EXPECT_TRUE(plain.is_kind_of("KRVError"));

    TMissingImageError missing("bg01.tif");
    // The copy is held through the base class, so the right description below shows that clone()
    // kept the derived type and its name, not just the two numbers.
    std::unique_ptr<KRVError> copy(missing.clone());
    EXPECT_EQ(copy->inq_code(), 100);
    EXPECT_EQ(copy->inq_second_value(), 200);
    EXPECT_EQ(copy->inq_description(), "Failed to find image bg01.tif");
}

TEST(Reporting, TheConsoleWritesTheDescriptionAndOwnsTheError) {
    int deleted = 0;
    ::testing::internal::CaptureStdout();
    // The pointer form takes ownership: the error is deleted after its description is written, and
    // the counter reaches 1. A null pointer writes nothing, while the last call passes an object
    // that stays the caller's.
    KRVConsole::inq_console()->report(new TMissingImageError("bg01.tif", &deleted));
    KRVConsole::inq_console()->report(nullptr);
    KRVConsole::inq_console()->report(KRVError(7, 1));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Failed to find image bg01.tif\nError 7, 1\n");
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(KRVConsole::inq_console(), KRVConsole::inq_console());
}

TEST(Reporting, TextStreamsWriteValuesAsText) {
    KRVTextOStream os;
    KRVString name("leaf");
    KRVError error(3, 4);
    // Doubles get as many digits as they need: 0.5 stays short, while a third is written with
    // sixteen digits.
    os << 42 << " " << -7L << " " << 0.5 << " " << 1.0 / 3.0 << " " << 2.5f << " " << name << " ";
    // On a text stream an object appears as its description, with no class name before it, and a
    // null pointer appears as (null).
    os.insert_with_class_hdr(&error);
    os << " ";
    os.insert_with_class_hdr(nullptr);
    EXPECT_EQ(os.inq_text(), "42 -7 0.5 0.3333333333333333 2.5 leaf Error 3, 4 (null)");

    ::testing::internal::CaptureStdout();
    coutp << "Macro search paths taken from '"
          << "/x"
          << "'\n";
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Macro search paths taken from '/x'\n");
    ::testing::internal::CaptureStderr();
    // The two streams go to different places, coutp to standard output and cerrp to standard
    // error, so each needs its own capture.
    cerrp << "Read Pixmap Twice\n";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Read Pixmap Twice\n");
}
